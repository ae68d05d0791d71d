// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook of a table in the browser: an encoder of our own (being written).
#include "hosts/files/table.h"

namespace hosts {

std::vector<std::uint8_t> workbookOf(const DataTable&, const WorkbookPlan&, std::string& why) {
    why = "workbooks are not written in the browser yet";
    return {};
}

}  // namespace hosts
