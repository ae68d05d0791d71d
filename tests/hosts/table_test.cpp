// SPDX-License-Identifier: GPL-3.0-or-later
// The tables as the hosts keep and write them: the numbers, the CSV, the names of several
// tables, the keeper's rows and amendments, the chart each demonstration's workbook gets.
#include "hosts/files/table.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using hosts::DataTable;
using hosts::DataValue;
using hosts::TableKeeper;

// Both printers are held to one expected text per value, so a change of layout in either shows
// here. The comparison is on text, which tells -0 from 0.
TEST(TableNumbers, AreTheShortestPlainDecimalThatReadsBackTheSame) {
    struct Case {
        double v;
        const char* text;
    };
    // The layout turns at two places. 123456789012345680000 is still written out and padded with a
    // zero, while 1e21 takes an exponent; 1e-7 is still plain, while 1.5e-8 is not.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {1, "1"},
        {410, "410"},
        {90, "90"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {0.06000000000000227, "0.06000000000000227"},
        {4.916667, "4.916667"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {1.5e22, "1.5e+22"},
        {1e-7, "0.0000001"},
        {1.5e-8, "1.5e-8"},
        {5e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {std::nan(""), "nan"},
        {-INFINITY, "-inf"},
        {INFINITY, "inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(hosts::shortestDecimal(c.v), c.text) << c.text;

    for (const Case& c : cases) EXPECT_EQ(hosts::shortestDecimalByPrintf(c.v), c.text) << c.text;
}

// The quick way gives printf's digits: on any bit pattern, and on the numbers the tables are
// made of (times in microseconds, sums of six-byte steps, angles, the edges of its range, the
// powers of two and of ten, the ties of rounding).
TEST(TableNumbers, TheQuickWayGivesTheDigitsOfPrintf) {
    // The fixed seed makes each run try the same values, so a failure can be repeated.
    std::mt19937_64 random(24);
    std::vector<double> values;
    for (int i = 0; i < 40000; ++i) {
        double v;
        // Any 64 bits make some double, so subnormals, infinities and NaN turn up too; memcpy
        // moves the bits without converting them.
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    std::uniform_real_distribution<double> wide(-20, 20);
    // The exponent is drawn evenly, not the value, so 1e-20 is as likely as 1e20; odd i gives the
    // negative ones.
    for (int i = 0; i < 40000; ++i) values.push_back(std::pow(10.0, wide(random)) * (i % 2 != 0 ? -1 : 1));
    for (long k = 0; k < 20000; ++k) {
        // Microseconds turned into seconds, as in the time column: k = 1 gives 4916667 / 1e6 =
        // 4.916667.
        values.push_back(static_cast<double>(k * 16667 + 4900000) / 1e6);
        values.push_back(static_cast<double>(k) * 0.06000000000000227);
        values.push_back(std::sin(static_cast<double>(k)) * 320);
    }
    // From the smallest subnormal, 2^-1074, to the largest power of two a double holds. Below a
    // normal power of two the doubles lie closer than above it, so the room for rounding is
    // lopsided there.
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)}) values.push_back(v);
    }
    for (int e = -30; e <= 30; ++e) {
        const double p = std::pow(10.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY), 5 * p, 0.5 + p}) values.push_back(v);
    }
    // 2^53 + 1 has no double of its own: the literal 9007199254740993.0 already is
    // 9007199254740992 when it gets here.
    for (double v : {1.5e-5, std::ldexp(1.0, -16), 9007199254740991.0, 9007199254740993.0, 0.5, 2.5, 1e15 + 0.5})
        values.push_back(v);
    std::size_t differ = 0;
    for (double v : values) {
        const std::string quick = hosts::shortestDecimal(v), slow = hosts::shortestDecimalByPrintf(v);
        // The count goes up on each difference, but only the first nine are printed, so a broken
        // printer doesn't flood the log.
        if (quick != slow && ++differ < 10) ADD_FAILURE() << quick << " but printf's " << slow;
        // NaN equals nothing, itself included, so only finite values can be asked to read back.
        if (std::isfinite(v)) {
            ASSERT_EQ(std::strtod(quick.c_str(), nullptr), v) << quick;
        }
    }
    EXPECT_EQ(differ, 0u);
}

// Plays one whole run into the keeper and returns a copy of the table on view, so the caller's
// table doesn't change with the keeper.
DataTable keptTable(TableKeeper& keeper) {
    const DataValue inputs[] = {{"lon_cm", 100}, {"inc_s", 0.06}};
    keeper.begin("asta", inputs, 5'000'000);
    for (int step = 0; step < 3; ++step) {
        const DataValue row[] = {{"tempo_s", 0.06 * step}, {"yc_model_px", 100.0 + step}, {"bounce", 0}};
        keeper.row(row, 5'000'000 + step * 16'667);
        // Amended after the second row and before the third, so the 1 must land in the row last
        // written and not carry over to the next.
        if (step == 1) keeper.amend("bounce", 1);
    }
    keeper.amend("no_such_column", 7);  // ignored
    keeper.end(6'000'000);
    return *keeper.onView();
}

// The columns come out as t_s, the row's names in their order, then the names given to begin,
// whose values are repeated on each row.
TEST(TableKeeper, RowsHaveTheTimeFirstThenTheValuesThenTheInputsAndTheBounceMarked) {
    TableKeeper keeper;
    const DataTable t = keptTable(keeper);
    EXPECT_EQ(t.demonstration, "asta");
    EXPECT_EQ(t.columns, (std::vector<std::string>{"t_s", "tempo_s", "yc_model_px", "bounce", "lon_cm", "inc_s"}));
    ASSERT_EQ(t.rows(), 3u);
    // The second row was stamped 5'016'667 microseconds; the table holds seconds.
    EXPECT_EQ(t.at(1, 0), 5.016667);
    EXPECT_EQ(t.at(2, 2), 102);
    EXPECT_EQ(t.at(0, 3), 0);
    EXPECT_EQ(t.at(1, 3), 1);
    EXPECT_EQ(t.at(2, 3), 0);
    EXPECT_EQ(t.at(2, 5), 0.06);
    // Lines end in CR LF, the last one too, and whole numbers carry no decimal point.
    EXPECT_EQ(hosts::csvOf(t),
              "t_s,tempo_s,yc_model_px,bounce,lon_cm,inc_s\r\n"
              "5,0,100,0,100,0.06\r\n"
              "5.016667,0.06,101,1,100,0.06\r\n"
              "5.033334,0.12,102,0,100,0.06\r\n");
    EXPECT_EQ(keeper.takeEnded().size(), 1u);
    // Taking the ended tables empties the list, so a table is handed out once.
    EXPECT_TRUE(keeper.takeEnded().empty());
}

TEST(TableKeeper, ANewRunEndsTheOneBeforeAndAKeeperThatDoesNotKeepHoldsNothing) {
    TableKeeper keeper;
    const DataValue none[] = {{"model", 1}};
    keeper.begin("bipendolo", none, 0);
    const DataValue row[] = {{"t_model", 0}};
    keeper.row(row, 0);
    // The second begin has to close the first run itself: the serial moves to 2, the old table
    // joins the ended ones, and the view turns to a new table without rows.
    keeper.begin("bipendolo", none, 10);  // "again" without an end
    EXPECT_EQ(keeper.serial(), 2u);
    EXPECT_EQ(keeper.takeEnded().size(), 1u);
    EXPECT_TRUE(keeper.open());
    EXPECT_EQ(keeper.onView()->rows(), 0u);
    // An ended table without a row still names its inputs.
    keeper.end(20);
    EXPECT_EQ(keeper.takeEnded().at(0)->columns, (std::vector<std::string>{"t_s", "model"}));

    TableKeeper live;
    // With collecting off, an ended table isn't queued for takeEnded, but it stays on view.
    live.collect(false);
    keptTable(live);
    EXPECT_TRUE(live.takeEnded().empty());
    EXPECT_EQ(live.onView()->rows(), 3u);  // still on view, to be saved

    TableKeeper off;
    // With keeping off, begin and row leave no table at all: onView is null, so it must be tested
    // before it is followed.
    off.keep(false);
    off.begin("asta", none, 0);
    off.row(row, 0);
    EXPECT_EQ(off.onView(), nullptr);
    EXPECT_FALSE(off.open());
}

TEST(TableFiles, SeveralTablesUnderOneNameAreNumberedBeforeTheExtension) {
    struct Case {
        const char* path;
        std::size_t n;
        const char* name;
    };
    // The first table keeps the plain name; from the second on, the number goes before the last
    // dot of the file name. The dot in the directory run.1 doesn't count as an extension.
    for (const Case& c : {Case{"dati.csv", 1, "dati.csv"}, Case{"dati.csv", 2, "dati-2.csv"},
                          Case{"out/run.1/dati.xlsx", 12, "out/run.1/dati-12.xlsx"}, Case{"run.1/dati", 3, "run.1/dati-3"},
                          Case{"DATI.CSV", 2, "DATI-2.CSV"}})
        EXPECT_EQ(hosts::numberedName(c.path, c.n), c.name);
    // Only the last extension decides, in either case of letters: a.csv.gz is refused, and so is
    // csv, which has no dot.
    for (const char* yes : {"a.csv", "a.CSV", "b/a.xlsx", "a.XLSX"}) EXPECT_TRUE(hosts::isTableFile(yes)) << yes;
    for (const char* no : {"a.txt", "a.xls", "csv", "a.csv.gz", "a.ods"}) EXPECT_FALSE(hosts::isTableFile(no)) << no;
    EXPECT_TRUE(hosts::isWorkbookFile("A.Xlsx"));
}

TEST(WorkbookPlan, EachDemonstrationChartsItsMainQuantities) {
    struct Case {
        const char* demonstration;
        // The first name is the column expected as the chart's x and the second as its first y.
        std::vector<const char*> columns;
        std::size_t series;
        bool downward;
    };
    const Case cases[] = {
        {"rotazioni", {"t_frames", "theta1_rad", "theta2_rad", "theta3_rad"}, 3, false},
        {"elica", {"xr2_px", "yr2_px", "i_frames"}, 1, true},  // the path: y against x
        {"bipendolo", {"t_model", "x_model", "y_model"}, 2, false},
        {"asta", {"since_blow_s", "yc_model_px", "bounce"}, 2, true},  // the centre, and its bounce
        {"asta", {"since_blow_s", "yc_model_px"}, 1, true},            // no bounce: no marks
        {"altro", {"t_frames", "theta1_rad"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demonstration);
        DataTable t;
        t.demonstration = c.demonstration;
        t.columns = {"t_s"};
        for (const char* name : c.columns) t.columns.push_back(name);
        // Values go in row by row. A cell holds its row number, but bounce is 1 in row 2 alone,
        // which is why the marked rows must be exactly {2}.
        for (int r = 0; r < 4; ++r)
            for (std::size_t col = 0; col < t.columns.size(); ++col)
                t.values.push_back(t.columns[col] == "bounce" ? (r == 2 ? 1 : 0) : r);
        const auto p = hosts::workbookPlanOf(t);
        EXPECT_EQ(p.words.valuesSheet, "dati");
        ASSERT_EQ(p.chart.series.size(), c.series);
        EXPECT_EQ(p.chart.yDownward, c.downward);
        // An unknown demonstration gets a plan without series, and series[0] below would then be
        // out of range.
        if (c.series == 0) continue;
        // A series names its columns by index in the table, where t_s is 0, so the case's first
        // column is 1.
        EXPECT_EQ(t.columns[p.chart.series[0].x], c.columns[0]);
        EXPECT_EQ(t.columns[p.chart.series[0].y], c.columns[1]);
        const auto* marked = p.chart.marked();
        EXPECT_EQ(marked != nullptr, std::string(c.demonstration) == "asta" && c.columns.size() == 3);
        if (marked != nullptr) {
            EXPECT_EQ(marked->rows, std::vector<std::size_t>{2});
        }
    }
    // No columns and no rows: the plan must come back without a chart, though the demonstration
    // has one.
    DataTable empty;
    empty.demonstration = "asta";
    EXPECT_TRUE(hosts::workbookPlanOf(empty).chart.series.empty());
}

// A spreadsheet has 1 048 576 rows, the header one of them: a longer table's workbook is refused
// with the reason (its CSV is not), one that fits is made.
TEST(Workbook, ATableLongerThanASheetIsRefusedWithTheReason) {
    // With the header, 1'048'575 rows fill the sheet exactly; one more is the first length that
    // can't fit.
    for (const std::size_t rows : {std::size_t{1'048'575}, std::size_t{1'048'576}}) {
        DataTable t;
        t.demonstration = "asta";
        t.columns = {"t_s"};
        // One column, so the number of values is the number of rows.
        t.values.assign(rows, 0.5);
        std::string why;
        const auto bytes = hosts::workbookOf(t, hosts::workbookPlanOf(t), why);
        if (rows == 1'048'575) {
            EXPECT_FALSE(bytes.empty()) << why;
        } else {
            EXPECT_TRUE(bytes.empty());
            EXPECT_NE(why.find("the workbook could not be made: "), std::string::npos) << why;
        }
    }
}

}  // namespace
