// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the manual page of one program from a roff template and the program's --help text:
//   manpage PROGRAM TEMPLATE OUT [NAME=VALUE ...]
// In the template, @SYNOPSIS@ and @HELP@ stand for the converted help text, @PROGRAM@ and
// @PROGRAM_UPPER@ for the program's name, and every other @NAME@ for a value given here.
#include <cctype>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "hosts/launch/command_line.h"
#include "tools/manpage.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: manpage PROGRAM TEMPLATE OUT [NAME=VALUE ...]\n";
        return 2;
    }
    const std::string program = argv[1];
    try {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[2]);
        std::ostringstream tmpl;
        tmpl << in.rdbuf();

        manpage::Converted help = manpage::convert(hosts::helpText(program));
        // Each stands on a line of its own in the template.
        for (std::string* s : {&help.synopsis, &help.rest})
            if (s->ends_with('\n')) s->pop_back();
        std::map<std::string, std::string> values{{"SYNOPSIS", help.synopsis}, {"HELP", help.rest}, {"PROGRAM", program}};
        std::string upper = program;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        values["PROGRAM_UPPER"] = upper;
        for (int i = 4; i < argc; ++i) {
            const std::string arg = argv[i];
            const auto eq = arg.find('=');
            if (eq == std::string::npos) throw std::runtime_error("not NAME=VALUE: " + arg);
            values[arg.substr(0, eq)] = arg.substr(eq + 1);
        }

        std::ofstream out(argv[3], std::ios::binary);
        out << manpage::fill(tmpl.str(), values);
        out.close();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "manpage: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
