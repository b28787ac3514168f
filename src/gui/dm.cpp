/*
 * Keeps a non-owning pointer to the application state, which must be set before it is read.
 */
#include "gui/dm.h"

#include "core/app/tdm.h"

#include <cassert>

namespace nimbel::gui {

namespace {
app::TDM* instance = nullptr;
}

app::TDM& DM()
{
    assert(instance && "the application state is made before any page");
    return *instance;
}

void SetDM(app::TDM* dm)
{
    instance = dm;
}

} // namespace nimbel::gui
