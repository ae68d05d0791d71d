// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of MOTOGRAF and CINEGRAF in the browser: the same file, linked once with each
// program's bounce rule. The page's address gives the options that the browser has: its query
// is read here (link_keys.h), ?speed= as --speed, ?palette= as --palette and ?keys= as the keys
// of a link; without them the program runs as it always did.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "hosts/files/table.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/launch/command_line.h"
#include "hosts/web/link_keys.h"
#include "hosts/web/web_host.h"
#include "pc/machine.h"
#include "shell/main_sequence.h"

// library.js: the page's query, however long, into memory the program owns.
extern "C" {
int motograf_web_query_length(void);
void motograf_web_query(char* out, int size);
}

namespace {

// Where the page writes the `key` and then the `code` of a keydown, as UTF-8, each ended by a
// zero byte: names are short ("PageDown", "BracketLeft"); and the name of a palette.
char gKeyBuffer[64];

// The keys typed in this run, when the page asks for them (to make a link); they outlive the
// run, since the page takes them once the program has ended.
bool gRecord = false;
hosts::web::KeyRecorder gRecorder;

// The colours the page's setting chose, for a link that names none.
hosts::Palette gPalette = hosts::Palette::original;
// The page's remembered choice of sound, given before the program starts and kept for its host.
bool gMuted = false;

// The table on view, while there is a host and it has one.
const hosts::DataTable* tableOnView() {
    const hosts::WebHost* host = hosts::WebHost::current();
    return host != nullptr ? host->tableOnView() : nullptr;
}

// A text as a JSON string.
void appendJson(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;  // UTF-8 as it is
        }
    }
    out += '"';
}

// The chart of the table on view as the workbook plans it (table.h), for the page's chart to
// start from: its titles, the x column, the lines' y columns, whether y runs downward, and the
// column that marks points. Empty until the table has a row.
std::string chartPlanJson(const hosts::DataTable& table) {
    const hosts::ChartPlan chart = hosts::workbookPlanOf(table).chart;
    if (chart.series.empty()) return {};
    std::string out = "{\"demonstration\":";
    appendJson(out, table.demonstration);
    out += ",\"title\":";
    appendJson(out, chart.title);
    out += ",\"xTitle\":";
    appendJson(out, chart.xTitle);
    out += ",\"yTitle\":";
    appendJson(out, chart.yTitle);
    out += ",\"yDownward\":";
    out += chart.yDownward ? "true" : "false";
    out += ",\"x\":" + std::to_string(chart.series.front().x) + ",\"series\":[";
    bool first = true;
    for (const hosts::ChartSeries& s : chart.series) {
        if (!s.rows.empty()) continue;  // the marked points, below
        if (!first) out += ',';
        first = false;
        out += "{\"name\":";
        appendJson(out, s.name);
        out += ",\"y\":" + std::to_string(s.y) + "}";
    }
    out += ']';
    if (chart.markedBy) {
        out += ",\"marked\":{\"name\":";
        appendJson(out, chart.markedName);
        out += ",\"by\":" + std::to_string(*chart.markedBy) + ",\"y\":" + std::to_string(chart.series.front().y) + "}";
    }
    out += '}';
    return out;
}

std::string pageQuery() {
    const int length = motograf_web_query_length();
    if (length <= 0) return {};
    std::string query(static_cast<std::size_t>(length) + 1, '\0');
    motograf_web_query(query.data(), length + 1);
    query.resize(std::strlen(query.c_str()));
    return query;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* motograf_key_buffer() { return gKeyBuffer; }

// Called by the page for each keydown, also while the program sleeps (it never sleeps itself).
EMSCRIPTEN_KEEPALIVE int motograf_key(int shift, int ctrl, int alt, int meta, int repeat) {
    using namespace hosts::pckeys;
    const unsigned modifiers =
        (shift != 0 ? kShift : 0u) | (ctrl != 0 ? kCtrl : 0u) | (alt != 0 ? kAlt : 0u) | (meta != 0 ? kMeta : 0u);
    gKeyBuffer[sizeof gKeyBuffer - 1] = '\0';
    const char* code = gKeyBuffer + std::strlen(gKeyBuffer);
    if (code < gKeyBuffer + sizeof gKeyBuffer - 1) ++code;
    hosts::WebHost* host = hosts::WebHost::current();
    return static_cast<int>(host != nullptr ? host->keyDown(gKeyBuffer, code, modifiers, repeat != 0)
                                            : hosts::KeyOutcome::ignored);
}

// The page's recording button: as Shift+F12.
// The page's setting for the size of screenshots and recordings: taken by the host when it
// starts, and by the running one for what it saves next.
int gScale = 1;
EMSCRIPTEN_KEEPALIVE void motograf_set_scale(int scale) {
    gScale = scale;
    if (hosts::WebHost* host = hosts::WebHost::current()) host->setScale(scale);
}

EMSCRIPTEN_KEEPALIVE void motograf_record() {
    if (hosts::WebHost* host = hosts::WebHost::current()) host->toggleRecording();
}

// The page's Pausa, Passo and Foto buttons: as Pause, the right arrow in a pause, and F12.
EMSCRIPTEN_KEEPALIVE void motograf_pause() {
    if (hosts::WebHost* host = hosts::WebHost::current()) host->togglePause();
}
EMSCRIPTEN_KEEPALIVE void motograf_step() {
    if (hosts::WebHost* host = hosts::WebHost::current()) host->step();
}
EMSCRIPTEN_KEEPALIVE void motograf_screenshot() {
    if (hosts::WebHost* host = hosts::WebHost::current()) host->screenshot();
}

// The page's sound button, and its remembered choice before the program starts: as --mute.
EMSCRIPTEN_KEEPALIVE void motograf_mute(int muted) {
    gMuted = muted != 0;
    if (hosts::WebHost* host = hosts::WebHost::current()) host->setMuted(gMuted);
}

EMSCRIPTEN_KEEPALIVE void motograf_stop() {
    if (hosts::WebHost* host = hosts::WebHost::current()) host->requestStop();
}

// The page's Dati control: as Ctrl+Shift+F12 (CSV) and Ctrl+F12 (a workbook). The host names the
// file and the status says where it went.
EMSCRIPTEN_KEEPALIVE void motograf_save_table(int workbook) {
    if (hosts::WebHost* host = hosts::WebHost::current()) host->saveTable(workbook != 0);
}

// The table on view, for the page's chart, which reads its values where they are: a serial that
// changes with each new table (0: none yet), its rows and columns, the columns' names, and the
// values row after row (a row is only appended to, but the last may still be amended).
EMSCRIPTEN_KEEPALIVE double motograf_table_serial() {
    const hosts::WebHost* host = hosts::WebHost::current();
    return host != nullptr && host->tableOnView() != nullptr ? static_cast<double>(host->tableSerial()) : 0;
}
EMSCRIPTEN_KEEPALIVE int motograf_table_rows() {
    const hosts::DataTable* table = tableOnView();
    return table != nullptr ? static_cast<int>(table->rows()) : 0;
}
EMSCRIPTEN_KEEPALIVE int motograf_table_columns() {
    const hosts::DataTable* table = tableOnView();
    return table != nullptr && table->rows() > 0 ? static_cast<int>(table->columns.size()) : 0;
}
EMSCRIPTEN_KEEPALIVE const char* motograf_table_column(int i) {
    const hosts::DataTable* table = tableOnView();
    if (table == nullptr || i < 0 || static_cast<std::size_t>(i) >= table->columns.size()) return "";
    return table->columns[static_cast<std::size_t>(i)].c_str();
}
EMSCRIPTEN_KEEPALIVE const double* motograf_table_values() {
    const hosts::DataTable* table = tableOnView();
    return table != nullptr ? table->values.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* motograf_table_plan() {
    static std::string plan;
    const hosts::DataTable* table = tableOnView();
    plan = table != nullptr ? chartPlanJson(*table) : std::string();
    return plan.c_str();
}

// The page's setting of the colours (a palette's name in the key buffer, as --palette takes it),
// before the program starts or while it runs. False for a name that is none.
EMSCRIPTEN_KEEPALIVE int motograf_palette() {
    gKeyBuffer[sizeof gKeyBuffer - 1] = '\0';
    const auto palette = hosts::paletteNamed(gKeyBuffer);
    if (!palette) return 0;
    gPalette = *palette;
    if (hosts::WebHost* host = hosts::WebHost::current()) host->setPalette(*palette);
    return 1;
}

// Before the program starts: record the user's keys.
EMSCRIPTEN_KEEPALIVE void motograf_record_keys() { gRecord = true; }
EMSCRIPTEN_KEEPALIVE const char* motograf_recorded() { return gRecorder.script().c_str(); }
EMSCRIPTEN_KEEPALIVE int motograf_recorded_keys() { return static_cast<int>(gRecorder.keys()); }

}  // extern "C"

int main(int, char**) {
    std::string message;
    std::vector<hosts::web::LinkKey> linkKeys;
    bool link = false;
    hosts::Options options;
    const auto query = hosts::web::parseLinkQuery(pageQuery());
    if (const auto* e = std::get_if<hosts::ScriptError>(&query)) {
        message = e->message;
    } else {
        const auto& q = std::get<hosts::web::LinkQuery>(query);
        // The speed and the palette as the command line takes them, with its words for what it
        // refuses.
        std::vector<const char*> args = {MOTOGRAF_PROGRAM_NAME};
        for (const auto& s : q.speeds) {
            args.push_back("--speed");
            args.push_back(s.c_str());
        }
        for (const auto& p : q.palettes) {
            args.push_back("--palette");
            args.push_back(p.c_str());
        }
        const auto parsed = hosts::parseCommandLine(static_cast<int>(args.size()), args.data());
        if (const auto* u = std::get_if<hosts::UsageError>(&parsed)) message = u->message;
        else options = std::get<hosts::Options>(parsed);
        if (message.empty() && q.keys.size() > 1) message = "option --keys is given twice";
        if (message.empty() && q.keys.size() == 1) {
            // The whole script or nothing: the program does not start with half of it.
            auto parsedKeys = hosts::web::parseLinkKeys(q.keys[0]);
            if (const auto* se = std::get_if<hosts::ScriptError>(&parsedKeys)) message = se->message;
            else linkKeys = std::move(std::get<std::vector<hosts::web::LinkKey>>(parsedKeys));
            link = true;
        }
    }
    std::string title = MOTOGRAF_PROGRAM_NAME;
    for (char& c : title) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (!message.empty()) {
        // Told as the command line tells it, before anything runs; the page shows it.
        std::fprintf(stderr, "%s\n", message.c_str());
        hosts::WebHost host(title);
        host.finish(2);
        return 2;
    }
    hosts::WebHost host(title, options.speed.value_or(1.0));
    host.setScale(gScale);
    // A link's palette for this visit; the page's setting stays as it was.
    host.setPalette(options.palette.value_or(gPalette));
    if (link) host.setLinkKeys(std::move(linkKeys));
    if (gRecord) host.recordKeysForLink(gRecorder);
    if (gMuted) host.setMuted(true);
    int code = 0;
    {
        pc::Machine machine(host);
        try {
            shell::mainSequence();
        } catch (const hosts::ProgramExit& e) {
            code = e.code & 0xFF;
        } catch (const pc::RuntimeError& e) {
            std::fprintf(stderr, "Runtime error %d\n", e.code);
            code = e.code;
        }
        host.finish(code);
    }
    return code;
}
