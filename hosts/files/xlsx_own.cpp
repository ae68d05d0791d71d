// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook of a table where libxlsxwriter is not at hand (the browser, the headless host for
// Node): the same sheets, cells and chart as xlsx_file.cpp makes natively, as Office Open XML
// in a ZIP archive of our own (deflate.h). Each sheet is deflated as its rows are laid out, so an
// hour of the rod never stands whole as XML; the numbers are the tables' shortest decimals, which
// read back as the same doubles.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/files/deflate.h"
#include "hosts/files/table.h"

namespace hosts {

namespace {

constexpr std::size_t kMaxRows = 1048576;  // a sheet's rows, the header's included
constexpr std::size_t kMaxColumns = 16384;

constexpr std::string_view kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kChart = "http://schemas.openxmlformats.org/drawingml/2006/chart";
constexpr std::string_view kDrawing = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kMargins =
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";

// Text as XML takes it, between tags and in quoted attributes. The control characters XML has
// no place for are written as spreadsheets write them, _xHHHH_.
void escaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: {
            const auto u = static_cast<unsigned char>(ch);
            if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') {
                static const char hex[] = "0123456789ABCDEF";
                out += "_x00";
                out += hex[u >> 4];
                out += hex[u & 15];
                out += '_';
            } else {
                out += ch;
            }
        }
        }
    }
}
std::string escaped(std::string_view text) {
    std::string out;
    escaped(out, text);
    return out;
}
// The most one character of text may take, escaped (_x001F_).
constexpr std::uint64_t kEscapedGrowth = 7;

// A column's letters: A..Z, AA..ZZ, AAA...
std::string columnName(std::size_t c) {
    std::string name;
    for (++c; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

void appendNumber(std::string& out, std::size_t n) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    out.append(buf, end);
}

// A sheet's name as a formula gives it: plain if it is letters alone (so that it cannot be read
// as a cell or a number), else quoted, its own quotes doubled ('valori dati'!$A$2).
std::string sheetInFormula(const std::string& name) {
    bool plain = !name.empty() && name != "R" && name != "r" && name != "C" && name != "c";
    for (const char ch : name) plain = plain && ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_');
    if (plain) return name;
    std::string quoted = "'";
    for (const char ch : name) {
        if (ch == '\'') quoted += '\'';
        quoted += ch;
    }
    return quoted + "'";
}

// Whether a workbook takes this as a sheet's name: 1 to 31 characters, none of : \ / ? * [ ],
// no quote at either end.
bool sheetNameTaken(const std::string& name) {
    std::size_t characters = 0;
    for (const char ch : name) {
        if ((static_cast<unsigned char>(ch) & 0xc0) != 0x80) ++characters;  // UTF-8's first bytes
        if (std::string_view(":\\/?*[]").find(ch) != std::string_view::npos) return false;
    }
    return characters >= 1 && characters <= 31 && name.front() != '\'' && name.back() != '\'';
}

bool sameSheetName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// One part of the archive, given in pieces and deflated whenever enough has gathered.
class Part {
public:
    Part(ZipWriter& zip, const std::string& name, std::uint64_t bound) : zip_(zip) {
        zip_.begin(name, bound);
        text_.reserve(kGather + 4096);
    }
    std::string& text() { return text_; }
    // Hands over what has gathered, when it is enough.
    void gathered() {
        if (text_.size() >= kGather) pass();
    }
    bool close() {
        pass();
        return zip_.end();
    }

private:
    static constexpr std::size_t kGather = 1 << 16;
    void pass() {
        zip_.add(text_);
        text_.clear();
    }
    ZipWriter& zip_;
    std::string text_;
};

// A whole part of a few lines.
bool wholePart(ZipWriter& zip, const std::string& name, const std::string& text) {
    Part p(zip, name, text.size());
    p.text() = text;
    return p.close();
}

// --- Cells ----------------------------------------------------------------------------------

// The most a cell takes in a sheet's XML beside its text: <c r="XFD1048576" t="inlineStr"><is>
// <t xml:space="preserve"> ... </t></is></c>, or a number of at most 26 characters in <v>.
constexpr std::uint64_t kCellBound = 96;
constexpr std::uint64_t kRowBound = 32;  // <row r="1048576"> ... </row>

void beginCell(std::string& out, const std::string& column, std::string_view row) {
    out += "<c r=\"";
    out += column;
    out += row;
    out += '"';
}

void textCell(std::string& out, const std::string& column, std::string_view row, std::string_view text) {
    beginCell(out, column, row);
    const bool spaced = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    out += spaced ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
    escaped(out, text);
    out += "</t></is></c>";
}

// A number where the spreadsheet takes one; what it has no number for (never in the tables the
// program makes, but a table may hold it) as the CSV writes it.
void numberCell(std::string& out, const std::string& column, std::string_view row, double v) {
    if (!std::isfinite(v)) {
        textCell(out, column, row, shortestDecimal(v));
        return;
    }
    beginCell(out, column, row);
    out += "><v>";
    out += shortestDecimal(v);
    out += "</v></c>";
}

// A worksheet of `rows` rows (the header's included) and `columns` columns, its header row
// frozen; `cells` lays out the cells of a row (from 0), given its number as the sheet counts.
template <typename Cells>
bool worksheet(ZipWriter& zip, const std::string& name, std::size_t rows, std::size_t columns, std::uint64_t textBytes,
               bool selected, Cells cells) {
    const std::uint64_t bound = 1024 + textBytes * kEscapedGrowth + rows * (kRowBound + columns * kCellBound);
    Part part(zip, name, bound);
    std::string& out = part.text();
    out += kXmlHead;
    out += "<worksheet xmlns=\"";
    out += kMain;
    out += "\" xmlns:r=\"";
    out += kRelationships;
    out += "\"><dimension ref=\"A1";
    if (rows > 1 || columns > 1) {
        out += ':';
        out += columnName(columns == 0 ? 0 : columns - 1);
        appendNumber(out, rows == 0 ? 1 : rows);
    }
    out += "\"/><sheetViews><sheetView ";
    if (selected) out += "tabSelected=\"1\" ";
    out +=
        "workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
        "<selection pane=\"bottomLeft\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
    std::string number;
    for (std::size_t r = 0; r < rows; ++r) {
        number.clear();
        appendNumber(number, r + 1);
        out += "<row r=\"";
        out += number;
        out += "\">";
        cells(out, r, number);
        out += "</row>";
        part.gathered();
    }
    out += "</sheetData>";
    out += kMargins;
    out += "</worksheet>";
    return part.close();
}

// --- The chart -------------------------------------------------------------------------------

std::string richText(const std::string& text, bool turned) {
    std::string out = "<c:tx><c:rich><a:bodyPr";
    out += turned ? " rot=\"-5400000\" vert=\"horz\"/>" : "/>";
    out += "<a:lstStyle/><a:p><a:pPr><a:defRPr/></a:pPr><a:r><a:rPr lang=\"en-US\"/><a:t>" + escaped(text) +
        "</a:t></a:r></a:p></c:rich></c:tx><c:layout/>";
    return out;
}

// A column's cells from the second row to the last, absolutely: dati!$C$2:$C$931.
std::string range(const std::string& sheet, std::size_t column, std::size_t last) {
    const std::string c = "$" + columnName(column) + "$";
    return escaped(sheetInFormula(sheet)) + "!" + c + "2:" + c + std::to_string(last);
}

// Lines through (x, y) points, with neither markers nor a line joining the marked points but
// red circles of 7 points: the chart libxlsxwriter makes of LXW_CHART_SCATTER_STRAIGHT, its axes
// and legend as xlsx_file.cpp sets them.
std::string chartXml(const DataTable& table, const WorkbookPlan& plan) {
    const ChartPlan& c = plan.chart;
    std::string out(kXmlHead);
    out += "<c:chartSpace xmlns:c=\"" + std::string(kChart) + "\" xmlns:a=\"" + std::string(kDrawing) + "\" xmlns:r=\"" +
        std::string(kRelationships) + "\"><c:lang val=\"en-US\"/><c:chart><c:title>" + richText(c.title, false) +
        "</c:title><c:plotArea><c:layout/><c:scatterChart><c:scatterStyle val=\"lineMarker\"/>";
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        const ChartSeries& s = c.series[i];
        const std::string n = std::to_string(i);
        out += "<c:ser><c:idx val=\"" + n + "\"/><c:order val=\"" + n + "\"/><c:tx><c:v>" + escaped(s.name) + "</c:v></c:tx>";
        std::string x, y;
        if (s.rows.empty()) {
            out += "<c:marker><c:symbol val=\"none\"/></c:marker>";
            x = range(plan.words.valuesSheet, s.x, table.rows() + 1);
            y = range(plan.words.valuesSheet, s.y, table.rows() + 1);
        } else {
            out +=
                "<c:spPr><a:ln><a:noFill/></a:ln></c:spPr><c:marker><c:symbol val=\"circle\"/><c:size val=\"7\"/>"
                "<c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:ln><a:solidFill><a:srgbClr val=\"FF0000\"/>"
                "</a:solidFill></a:ln></c:spPr></c:marker>";
            x = range(plan.words.markedSheet, 0, s.rows.size() + 1);
            y = range(plan.words.markedSheet, 1, s.rows.size() + 1);
        }
        out += "<c:xVal><c:numRef><c:f>" + x + "</c:f></c:numRef></c:xVal><c:yVal><c:numRef><c:f>" + y +
            "</c:f></c:numRef></c:yVal></c:ser>";
    }
    // Screen rows grow downward: the y axis runs so, and the x axis stays at its foot (its max).
    out +=
        "<c:axId val=\"50010001\"/><c:axId val=\"50010002\"/></c:scatterChart>"
        "<c:valAx><c:axId val=\"50010001\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:axPos val=\"b\"/><c:title>" +
        richText(c.xTitle, false) +
        "</c:title><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:tickLblPos val=\"nextTo\"/><c:crossAx "
        "val=\"50010002\"/>"
        "<c:crosses val=\"" +
        std::string(c.yDownward ? "max" : "autoZero") +
        "\"/><c:crossBetween val=\"midCat\"/></c:valAx>"
        "<c:valAx><c:axId val=\"50010002\"/><c:scaling><c:orientation val=\"" +
        std::string(c.yDownward ? "maxMin" : "minMax") + "\"/></c:scaling><c:axPos val=\"l\"/><c:majorGridlines/><c:title>" +
        richText(c.yTitle, true) +
        "</c:title><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:tickLblPos val=\"nextTo\"/><c:crossAx "
        "val=\"50010001\"/>"
        "<c:crosses val=\"autoZero\"/><c:crossBetween val=\"midCat\"/></c:valAx></c:plotArea>"
        "<c:legend><c:legendPos val=\"b\"/><c:layout/></c:legend><c:plotVisOnly val=\"1\"/></c:chart></c:chartSpace>";
    return out;
}

// --- The rest of the package ---------------------------------------------------------------

// The colours and fonts of Office's theme of 2007, which libxlsxwriter's workbooks carry too,
// so that a spreadsheet colours the chart's series alike.
std::string themeXml() {
    std::string out(kXmlHead);
    out +=
        "<a:theme xmlns:a=\"" + std::string(kDrawing) + "\" name=\"Office Theme\"><a:themeElements><a:clrScheme name=\"Office\">";
    out +=
        "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1><a:lt1><a:sysClr val=\"window\" "
        "lastClr=\"FFFFFF\"/></a:lt1>";
    const char* const colours[][2] = {{"dk2", "1F497D"},     {"lt2", "EEECE1"},     {"accent1", "4F81BD"}, {"accent2", "C0504D"},
                                      {"accent3", "9BBB59"}, {"accent4", "8064A2"}, {"accent5", "4BACC6"}, {"accent6", "F79646"},
                                      {"hlink", "0000FF"},   {"folHlink", "800080"}};
    for (const auto& c : colours) out += std::string("<a:") + c[0] + "><a:srgbClr val=\"" + c[1] + "\"/></a:" + c[0] + ">";
    out +=
        "</a:clrScheme><a:fontScheme name=\"Office\">"
        "<a:majorFont><a:latin typeface=\"Cambria\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
        "<a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
        "</a:fontScheme><a:fmtScheme name=\"Office\">";
    const std::string solid = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
    out += "<a:fillStyleLst>" + solid + solid + solid + "</a:fillStyleLst><a:lnStyleLst>";
    // Spreadsheets draw a chart's axes and lines in these styles: each a solid line, the thinnest
    // a little darker, as in Office's theme.
    const std::string shaded =
        "<a:solidFill><a:schemeClr val=\"phClr\"><a:shade val=\"95000\"/><a:satMod val=\"105000\"/></a:schemeClr></a:solidFill>";
    for (const auto& [width, fill] : {std::pair{"9525", &shaded}, {"25400", &solid}, {"38100", &solid}})
        out += std::string("<a:ln w=\"") + width + "\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">" + *fill +
            "<a:prstDash val=\"solid\"/></a:ln>";
    out += "</a:lnStyleLst><a:effectStyleLst>";
    for (int i = 0; i < 3; ++i) out += "<a:effectStyle><a:effectLst/></a:effectStyle>";
    out += "</a:effectStyleLst><a:bgFillStyleLst>" + solid + solid + solid +
        "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
    return out;
}

std::string stylesXml() {
    return std::string(kXmlHead) + "<styleSheet xmlns=\"" + std::string(kMain) +
        "\"><fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
        "<scheme val=\"minor\"/></font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/>"
        "<bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
}

std::string relationship(std::size_t id, std::string_view type, const std::string& target) {
    return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" + target + "\"/>";
}

std::string relationships(const std::string& body) {
    return std::string(kXmlHead) + "<Relationships xmlns=\"" + std::string(kPackageRelationships) + "\">" + body +
        "</Relationships>";
}

const std::string kOfficeType = std::string(kRelationships) + "/";

struct Sheet {
    std::string name;
    bool chart;        // the chartsheet, else a worksheet
    std::string part;  // its part in the archive
};

bool writeBook(ZipWriter& zip, const DataTable& table, const WorkbookPlan& plan, std::string& why) {
    const WorkbookWords& words = plan.words;
    const ChartSeries* marked = plan.chart.marked();
    const bool chart = !plan.chart.series.empty();
    std::vector<Sheet> sheets = {{words.valuesSheet, false, "worksheets/sheet1.xml"}};
    if (chart) sheets.push_back({words.chartSheet, true, "chartsheets/sheet1.xml"});
    if (marked != nullptr) sheets.push_back({words.markedSheet, false, "worksheets/sheet2.xml"});
    sheets.push_back({words.inputsSheet, false, marked != nullptr ? "worksheets/sheet3.xml" : "worksheets/sheet2.xml"});
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        bool taken = sheetNameTaken(sheets[i].name);
        for (std::size_t j = 0; j < i; ++j) taken = taken && !sameSheetName(sheets[i].name, sheets[j].name);
        if (!taken) {
            why = "the workbook could not be made: \"" + sheets[i].name + "\" cannot name a sheet";
            return false;
        }
    }
    if (table.rows() + 1 > kMaxRows || table.inputs.size() + 1 > kMaxRows || table.columns.size() > kMaxColumns) {
        why = "the workbook could not be made: the table has more rows or columns than a sheet holds";
        return false;
    }

    // The package: what each part is, and where the workbook's parts are.
    std::string types = std::string(kXmlHead) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    const auto declare = [&types](const std::string& part, const std::string& type) {
        types +=
            "<Override PartName=\"/" + part + "\" ContentType=\"application/vnd.openxmlformats-officedocument." + type + "\"/>";
    };
    declare("docProps/app.xml", "extended-properties+xml");
    declare("xl/workbook.xml", "spreadsheetml.sheet.main+xml");
    for (const Sheet& s : sheets)
        declare("xl/" + s.part, s.chart ? "spreadsheetml.chartsheet+xml" : "spreadsheetml.worksheet+xml");
    if (chart) {
        declare("xl/charts/chart1.xml", "drawingml.chart+xml");
        declare("xl/drawings/drawing1.xml", "drawing+xml");
    }
    declare("xl/theme/theme1.xml", "theme+xml");
    declare("xl/styles.xml", "spreadsheetml.styles+xml");
    types += "</Types>";
    bool ok = wholePart(zip, "[Content_Types].xml", types);
    ok = ok &&
        wholePart(zip, "_rels/.rels",
                  relationships(relationship(1, kOfficeType + "officeDocument", "xl/workbook.xml") +
                                relationship(2, kOfficeType + "extended-properties", "docProps/app.xml")));
    // The version of the spreadsheet whose defaults the chart's XML assumes where it leaves an
    // element out (tick marks, markers), as libxlsxwriter's workbooks name it: readers that
    // know other versions' defaults take these, and draw the chart as natively.
    ok = ok &&
        wholePart(zip, "docProps/app.xml",
                  std::string(kXmlHead) +
                      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
                      "<Application>Microsoft Excel</Application><AppVersion>12.0000</AppVersion></Properties>");

    // The workbook: its sheets in order, the chart's the one on view.
    std::size_t active = 0;
    std::string book = std::string(kXmlHead) + "<workbook xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" +
        std::string(kRelationships) + "\"><workbookPr/><bookViews><workbookView";
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].chart) active = i;
    if (active != 0) book += " activeTab=\"" + std::to_string(active) + "\"";
    book += "/></bookViews><sheets>";
    std::string bookLinks;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        book += "<sheet name=\"" + escaped(sheets[i].name) + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" +
            std::to_string(i + 1) + "\"/>";
        bookLinks += relationship(i + 1, kOfficeType + (sheets[i].chart ? "chartsheet" : "worksheet"), sheets[i].part);
    }
    book += "</sheets></workbook>";
    bookLinks += relationship(sheets.size() + 1, kOfficeType + "theme", "theme/theme1.xml");
    bookLinks += relationship(sheets.size() + 2, kOfficeType + "styles", "styles.xml");
    ok = ok && wholePart(zip, "xl/workbook.xml", book);
    ok = ok && wholePart(zip, "xl/_rels/workbook.xml.rels", relationships(bookLinks));
    ok = ok && wholePart(zip, "xl/theme/theme1.xml", themeXml());
    ok = ok && wholePart(zip, "xl/styles.xml", stylesXml());

    // The values, every cell a number under the header of names.
    std::vector<std::string> names;
    std::uint64_t headerBytes = 0;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        names.push_back(columnName(c));
        headerBytes += table.columns[c].size();
    }
    const std::size_t width = table.columns.size();
    ok = ok &&
        worksheet(zip, "xl/" + sheets[0].part, table.rows() + 1, width, headerBytes, active == 0,
                  [&](std::string& out, std::size_t r, std::string_view row) {
                      if (r == 0) {
                          for (std::size_t c = 0; c < width; ++c) textCell(out, names[c], row, table.columns[c]);
                          return;
                      }
                      const double* v = table.values.data() + (r - 1) * width;
                      for (std::size_t c = 0; c < width; ++c) numberCell(out, names[c], row, v[c]);
                  });

    if (chart) {
        std::size_t at = 1;
        const std::string drawingType = kOfficeType + "drawing";
        ok = ok &&
            wholePart(zip, "xl/" + sheets[at].part,
                      std::string(kXmlHead) + "<chartsheet xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" +
                          std::string(kRelationships) +
                          "\"><sheetPr/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>" +
                          std::string(kMargins) + "<drawing r:id=\"rId1\"/></chartsheet>");
        ok = ok &&
            wholePart(zip, "xl/chartsheets/_rels/sheet1.xml.rels",
                      relationships(relationship(1, drawingType, "../drawings/drawing1.xml")));
        // The chart fills the sheet, at the size a chartsheet gives it.
        ok = ok &&
            wholePart(
                 zip, "xl/drawings/drawing1.xml",
                 std::string(kXmlHead) +
                     "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" xmlns:a=\"" +
                     std::string(kDrawing) +
                     "\"><xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"9308969\" cy=\"6078325\"/>"
                     "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"Chart 1\"/>"
                     "<xdr:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\"/></xdr:cNvGraphicFramePr></xdr:nvGraphicFramePr>"
                     "<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"" +
                     std::string(kChart) + "\"><c:chart xmlns:c=\"" + std::string(kChart) + "\" xmlns:r=\"" +
                     std::string(kRelationships) +
                     "\" "
                     "r:id=\"rId1\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:absoluteAnchor></"
                     "xdr:wsDr>");
        ok = ok &&
            wholePart(zip, "xl/drawings/_rels/drawing1.xml.rels",
                      relationships(relationship(1, kOfficeType + "chart", "../charts/chart1.xml")));
        ok = ok && wholePart(zip, "xl/charts/chart1.xml", chartXml(table, plan));
    }

    // The marked points, x and y, that the chart marks.
    if (marked != nullptr) {
        const std::string* header[2] = {&table.columns[marked->x], &table.columns[marked->y]};
        const std::size_t xy[2] = {marked->x, marked->y};
        const std::string ab[2] = {"A", "B"};
        ok = ok &&
            worksheet(zip, "xl/" + sheets[2].part, marked->rows.size() + 1, 2, header[0]->size() + header[1]->size(), false,
                      [&](std::string& out, std::size_t r, std::string_view row) {
                          for (int c = 0; c < 2; ++c) {
                              if (r == 0) textCell(out, ab[c], row, *header[c]);
                              else numberCell(out, ab[c], row, table.at(marked->rows[r - 1], xy[c]));
                          }
                      });
    }

    // The inputs, one named value a row.
    std::uint64_t inputBytes = words.inputName.size() + words.inputValue.size();
    for (const auto& input : table.inputs) inputBytes += input.first.size();
    const std::string a = "A", b = "B";
    ok = ok &&
        worksheet(zip, "xl/" + sheets.back().part, table.inputs.size() + 1, 2, inputBytes, false,
                  [&](std::string& out, std::size_t r, std::string_view row) {
                      if (r == 0) {
                          textCell(out, a, row, words.inputName);
                          textCell(out, b, row, words.inputValue);
                      } else {
                          textCell(out, a, row, table.inputs[r - 1].first);
                          numberCell(out, b, row, table.inputs[r - 1].second);
                      }
                  });
    if (!ok) why = "the workbook could not be made: a part of it grew past what it was laid out for";
    return ok;
}

}  // namespace

std::vector<std::uint8_t> workbookOf(const DataTable& table, const WorkbookPlan& plan, std::string& why) {
    try {
        ZipWriter zip;
        if (!writeBook(zip, table, plan, why)) return {};
        return zip.finish();
    } catch (const std::bad_alloc&) {
        why = "the workbook could not be made: not enough memory";
        return {};
    }
}

}  // namespace hosts
