#pragma once
// The kinds of report page: a contents page, a page of labelled values, a chart with its legend,
// a row of charts and a table. Each lays out its body in millimetres between the title band and
// the footer; texts may name parameters as {Name}.

#include "gui/report/report_document.h"

#include <QColor>

#include <vector>

namespace nimbel::gui::report {

// The body's frame on the sheet, mm.
inline constexpr QRectF kBody { 12, 29, kSheetWidth - 24, 163 };

struct ContentsLine {
    QString text;
    int page = 0;
};

// Under the contents, a summary may follow: a caption and a text (naming parameters) of lines.
struct ContentsSummary {
    QString caption;
    QString text; // "{SmallestArea}"
};

class ContentsPage : public ReportPage {
public:
    ContentsPage(QString name, QString title, QString mainTitle, QString subtitle, QString caption,
        std::vector<ContentsLine> lines, ContentsSummary summary = {});

protected:
    void DrawBody(ReportCanvas& canvas, const ReportParameters& parameters) const override;

private:
    QString mainTitle_;
    QString subtitle_;
    QString caption_;
    std::vector<ContentsLine> lines_;
    ContentsSummary summary_;
};

struct LabelledValue {
    QString label;
    QString value; // may name parameters: "{ALand} m2"
};

struct ValueGroup {
    QString caption;
    std::vector<LabelledValue> values;
};

// Groups of labelled values in two columns: the groups of `left`, then those of `right`.
class ValuesPage : public ReportPage {
public:
    ValuesPage(QString name, QString title, std::vector<ValueGroup> left, std::vector<ValueGroup> right);

protected:
    void DrawBody(ReportCanvas& canvas, const ReportParameters& parameters) const override;

private:
    std::vector<ValueGroup> left_;
    std::vector<ValueGroup> right_;
};

struct LegendEntry {
    QColor colour;
    QString text; // may name a parameter: "{Mat1}"
    bool diamond = false; // the series carries diamond markers
    Qt::PenStyle style = Qt::SolidLine;
    // The entry is left out when its text reads this (a custom percentile of "0%": no series).
    QString hiddenWhen;
};

// One chart in the slot "GRAPH" over the page's width, and under it the legend when it has one.
class ChartPage : public ReportPage {
public:
    ChartPage(QString name, QString title, QString legendCaption, std::vector<LegendEntry> legend);

protected:
    void DrawBody(ReportCanvas& canvas, const ReportParameters& parameters) const override;

private:
    QString legendCaption_;
    std::vector<LegendEntry> legend_;
};

// `count` charts side by side in the slots "GRAPH1" .. "GRAPH<count>".
class ChartRowPage : public ReportPage {
public:
    ChartRowPage(QString name, QString title, int count);

protected:
    void DrawBody(ReportCanvas&, const ReportParameters&) const override { }
};

struct TableColumn {
    QString heading;
    QString unit; // a second, smaller line under the heading; may be empty
    double weight = 1; // share of the table's width
};

// How a table is set: the height of its rows and their text, and a line above the table.
struct TableLook {
    double rowHeight = 13; // mm
    double points = 11; // the cells' text
    bool labelsLeft = false; // the first column's cells aligned left, as labels of their rows
    QString above; // may name parameters; empty: none
};

// A table with a row of headings and rows of cells; cells may name parameters.
class TablePage : public ReportPage {
public:
    TablePage(QString name, QString title, std::vector<TableColumn> columns, std::vector<QStringList> rows,
        TableLook look = {});

protected:
    void DrawBody(ReportCanvas& canvas, const ReportParameters& parameters) const override;

private:
    std::vector<TableColumn> columns_;
    std::vector<QStringList> rows_;
    TableLook look_;
};

} // namespace nimbel::gui::report
