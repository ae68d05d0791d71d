// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook of a table, natively: made with libxlsxwriter.
#include "hosts/files/table.h"

namespace hosts {

std::vector<std::uint8_t> workbookOf(const DataTable&, const WorkbookWords&, std::string& why) {
    why = "workbooks are not written yet";
    return {};
}

}  // namespace hosts
