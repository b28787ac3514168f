/*
 * Creates five empty work tables in a temporary folder and fills them through small helpers, each
 * of which appends one row, sets its fields by name and posts it. Tables() hands the five to the
 * results code as one set, so a test first adds its rows and then runs the calculation. A helper
 * moves the current row of the table it writes to, and nothing is emptied between calls, so rows
 * add up for the life of the object.
 */
#pragma once
// The tables the results read, made small in a test folder with the program's layouts and tags,
// and filled row by row.

#include "core/results/results_model.h"
#include "core/store/table.h"
#include "core/tables/table_layouts.h"
#include "core/tables/work_table.h"
#include "support/temp_dir.h"

#include <QDate>

namespace nimbel::test {

class ResultTablesFixture {
public:
    ResultTablesFixture()
    {
        tables::CreateWorkTable(
            mesJour, dir.file("MESJOUR.DBF"), tables::MesJourLayout(), tables::MesJourTags());
        tables::CreateWorkTable(
            resultat, dir.file("RESULTAT.DBF"), tables::ResultatLayout(), tables::ResultatTags());
        tables::CreateWorkTable(
            resultatb, dir.file("RESULTATB.DBF"), tables::ResultatbLayout(), tables::ResultatbTags());
        tables::CreateWorkTable(evInf, dir.file("EVINF.DBF"), tables::EvInfLayout(), tables::EvInfTags());
        tables::CreateWorkTable(
            material, dir.file("MATERIAL.DBF"), tables::MaterialLayout(), tables::MaterialTags());
    }

    // The braces fill the set by position, so this order must follow the order in which
    // ResultTables declares its members.
    results::ResultTables Tables() { return { mesJour, resultat, resultatb, evInf, material }; }

    // A day of MESJOUR: inflow (m3) and the loads (g) of TKN, COD, TSS, NO3.
    void Day(const QDate& day, double inflow, double tkn = 0, double cod = 0, double tss = 0, double no3 = 0)
    {
        mesJour.Append();
        mesJour.SetDate("DATEMES", day);
        mesJour.SetFloat("INFLOW", inflow);
        mesJour.SetFloat("TKN", tkn);
        mesJour.SetFloat("COD", cod);
        mesJour.SetFloat("TSS", tss);
        mesJour.SetFloat("NO3", no3);
        mesJour.Post();
    }

    // `pol` is the code held in the table, such as "TKN", not a label such as "NH4-N". Figures
    // left out are stored as 0, not as missing.
    void Result(
        const char* pol, int mat, int sur, double conc, double flux = 0, double load = 0, double psc = 0)
    {
        resultat.Append();
        resultat.SetString("POL", QLatin1String(pol));
        resultat.SetInteger("MAT", mat);
        resultat.SetInteger("SUR", sur);
        resultat.SetFloat("CONC", conc);
        resultat.SetFloat("FLUX", flux);
        resultat.SetFloat("LOAD", load);
        resultat.SetFloat("PSC", psc);
        resultat.Post();
    }

    // RESULTATB rows get no LOAD or PSC here.
    void Event(const char* pol, int mat, int sur, double conc, double flux)
    {
        resultatb.Append();
        resultatb.SetString("POL", QLatin1String(pol));
        resultatb.SetInteger("MAT", mat);
        resultatb.SetInteger("SUR", sur);
        resultatb.SetFloat("CONC", conc);
        resultatb.SetFloat("FLUX", flux);
        resultatb.Post();
    }

    void EventInflow(double volume)
    {
        evInf.Append();
        evInf.SetFloat("INFLOW", volume);
        evInf.Post();
    }

    void Material(int code, const char* name)
    {
        material.Append();
        material.SetInteger("CODE", code);
        material.SetString("NOM", QLatin1String(name));
        material.Post();
    }

    // Every row, whatever the order: a walk that a range left on the table would cut short.
    static int Rows(store::Table& table)
    {
        // The walk ends with the table at its end, so a caller must move before reading a field.
        int rows = 0;
        for (table.First(); !table.Eof(); table.Next())
            ++rows;
        return rows;
    }

    // Declared before the tables: members are destroyed in reverse order, so the folder outlives
    // the tables whose files it holds.
    TempDir dir;
    store::Table mesJour;
    store::Table resultat;
    store::Table resultatb;
    store::Table evInf;
    store::Table material;
};

} // namespace nimbel::test
