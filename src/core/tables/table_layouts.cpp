/*
 * Describes the working tables as plain values: each function builds a new list of fields or index
 * tags and touches no table. Small helpers fix the type letter and the usual widths, so most
 * layouts are a few special fields followed by a run of numbers. Tag keys are expressions over
 * field names, so renaming or resizing a field means checking the tags of the same table, and the
 * code that fills it by name.
 */
#include "core/tables/table_layouts.h"

namespace nimbel::tables {

namespace {

store::FieldDef Date(const char* name)
{
    return { name, 'D', 8, 0 };
}
store::FieldDef Text(const char* name, int width)
{
    return { name, 'C', width, 0 };
}
// The default of 20 characters with 6 decimals is also the format used in the STR and STRZERO keys
// of the concentration and flux tags; the two should change together.
store::FieldDef Number(const char* name, int width = 20, int decimals = 6)
{
    return { name, 'N', width, decimals };
}

void AddNumbers(FieldList& fields, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        fields.push_back(Number(name));
}

store::TagDef Tag(const char* name, const char* key, const char* condition = "", bool descending = false)
{
    return { name, key, condition, descending };
}

} // namespace

FieldList ImportLayout()
{
    FieldList f { Date("DATEMES"), Text("TIMEMES", 8) };
    AddNumbers(f, { "INFLOW", "COD", "TKN", "TSS", "NO3" });
    return f;
}

TagList ImportTags()
{
    // DTOS gives year, month, day as eight digits, so text order is date order: 5 January 2024
    // becomes 20240105, and TIMEMES then orders the records within that day.
    return { Tag("PK", "DTOS(DATEMES)+TIMEMES") };
}

FieldList MesureLayout()
{
    // Starts from the import layout, so a field added there appears here too, ahead of the four
    // extra ones.
    FieldList f = ImportLayout();
    AddNumbers(f, { "TKNNO3F1", "TKNNO3F2", "VDREMTOTF1", "VDREMTOTF2" });
    return f;
}

FieldList RegionLayout()
{
    FieldList f { Text("CODE", 1) };
    AddNumbers(f,
        { "CHAUD", "INTER", "FROID", "TCHAUD", "TINTER", "TFROID", "MAXET", "IEET01", "IEET02", "IEET03",
            "IEET04", "IEET05", "IEET06", "IEET07", "IEET08", "IEET09", "IEET10", "IEET11", "IEET12" });
    return f;
}

TagList RegionTags()
{
    return { Tag("PK", "CODE") };
}

FieldList MesJourLayout()
{
    FieldList f { Date("DATEMES") };
    AddNumbers(f, { "INFLOW", "COD", "TKN", "TSS", "NO3" });
    return f;
}

TagList MesJourTags()
{
    return { Tag("PK", "DTOS(DATEMES)"), Tag("INF", "INFLOW"), Tag("COD", "COD"), Tag("TKN", "TKN"),
        Tag("TSS", "TSS"), Tag("NO3", "NO3") };
}

FieldList ResultatLayout()
{
    FieldList f { Number("MAT", 2, 0), Text("POL", 3), Number("SUR", 8, 0) };
    AddNumbers(f, { "CONC", "FLUX", "LOAD", "PSC" });
    return f;
}

TagList ResultatTags()
{
    // Numbers are padded because the key is compared as text, where 10 would come before 9. POL
    // "COD", MAT 2 and SUR 150 give COD0200000150.
    return { Tag("PK", "POL+STRZERO(MAT,2)+STRZERO(SUR,8)") };
}

FieldList ResultatbLayout()
{
    FieldList f { Number("MAT", 2, 0), Text("POL", 3), Number("SUR", 8, 0) };
    AddNumbers(f, { "CONC", "FLUX" });
    return f;
}

TagList ResultatbTags()
{
    // Within one POL, MAT and SUR, the records run from the lowest value up; STR pads on the left
    // to 20 characters, which lines up the decimal points.
    return { Tag("CONC", "POL+STRZERO(MAT,2)+STRZERO(SUR,8)+STR(CONC,20,6)"),
        Tag("FLUX", "POL+STRZERO(MAT,2)+STRZERO(SUR,8)+STR(FLUX,20,6)") };
}

FieldList EvInfLayout()
{
    return { Number("INFLOW") };
}

TagList EvInfTags()
{
    return { Tag("PK", "INFLOW") };
}

FieldList CodPerfLayout()
{
    FieldList f;
    AddNumbers(f,
        { "JOUR", "C1NOCS", "C1NOSS", "C1SHCS", "C1SHSS", "C2NOCS", "C2NOSS", "C2SHCS", "C2SHSS", "N1NOCS",
            "N1NOSS", "N1SHCS", "N1SHSS", "N2NOCS", "N2NOSS", "N2SHCS", "N2SHSS", "KNOCS", "KNOSS", "KSHCS",
            "KSHSS" });
    return f;
}

TagList CodPerfTags()
{
    // Padding puts the JOUR values 7, 25 and 365 in numeric order; as bare text, 25 would come
    // first.
    return { Tag("PK", "STRZERO(JOUR,20)") };
}

FieldList MaterialLayout()
{
    FieldList f { Number("CODE", 2, 0), Text("NOM", 60) };
    AddNumbers(f,
        { "K1", "K2", "DI", "BMA1", "BMA2", "BMC1", "AMA1", "AMA2", "AMC1", "AMD", "NO3K1", "NO3K2", "NO3A1",
            "NO3A2", "NO3C1" });
    return f;
}

TagList MaterialTags()
{
    return { Tag("PK", "CODE") };
}

FieldList MesMipLayout()
{
    FieldList f { Date("DATEMES"), Text("TIMEMES", 8) };
    AddNumbers(f,
        { "INFLOW", "VAL", "FREQ", "CMIP1", "CMIP2", "CMIP3", "CDMIP1", "CDMIP2", "CDMIP3", "VPF1", "VDF1",
            "VRETF1", "VBASIN", "VPF2", "VDF2", "VRETF2", "MSTOCK1F1", "MSTOCK1F2", "MSTOCK2F1", "MSTOCK2F2",
            "MSTOCK3F1", "MSTOCK3F2", "QMAT1F1", "QMAT1F2", "QMAT2F1", "QMAT2F2", "QMAT3F1", "QMAT3F2",
            "CDISS1F1", "CDISS1F2", "CDISS2F1", "CDISS2F2", "CDISS3F1", "CDISS3F2", "CTOT1", "CTOT2",
            "CTOT3" });
    return f;
}

TagList MesMipTags()
{
    // INF passes over records whose INFLOW is zero and starts at the largest flow.
    return { Tag("PK", "DTOS(DATEMES)"), Tag("INF", "INFLOW", "INFLOW<>0", true) };
}

FieldList ResMipLayout()
{
    // The outlet's event peak came last, so that the fields before it keep their places.
    return { Number("MIP", 1, 0), Number("EVENT", 3, 0), Number("CONCE"), Number("CONCS"), Number("LOAD"),
        Date("DATEDEB"), Text("TIMEDEB", 8), Date("DATEFIN"), Text("TIMEFIN", 8), Number("CONCSMAX") };
}

TagList ResMipTags()
{
    // MIP leads each key, so the events of one MIP stay together: MIP 2 with EVENT 15 gives 2015.
    // One digit and three digits match the field widths, which stop at 9 and 999.
    return { Tag("PK", "STRZERO(MIP,1)+STRZERO(EVENT,3)"), Tag("CONCE", "STRZERO(MIP,1)+STRZERO(CONCE,20,6)"),
        Tag("CONCS", "STRZERO(MIP,1)+STRZERO(CONCS,20,6)"),
        Tag("CONCSMAX", "STRZERO(MIP,1)+STRZERO(CONCSMAX,20,6)") };
}

} // namespace nimbel::tables
