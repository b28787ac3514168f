/*
 * Turns a pending cancel request into an EAbort with its message in the caller's language; without
 * a request, ThrowIfCancelled simply returns.
 */
#include "core/progress.h"

#include "core/exceptions.h"

namespace nimbel {

void Progress::ThrowIfCancelled(Language langue) const
{
    if (CancelRequested())
        ThrowCancelled(langue);
}

void ThrowCancelled(Language langue)
{
    throw EAbort(langue == Language::English ? QStringLiteral("Calculation cancelled")
                                             : QStringLiteral("Calcul annulé"));
}

} // namespace nimbel
