#pragma once
#include <QByteArray>

// The workbook library writes every number with 16 significant digits, so 0,81 is stored as
// "0.8100000000000001" (the same double, read back; but not what the cell showed). The
// workbook's sheets rewritten with each number in its shortest exact form ("0.81"): the zip
// of the workbook in, the same zip with its sheets re-deflated out. False, the bytes left as
// they are, for an archive of a shape this writer does not make (zip64, data descriptors,
// other methods) or a damaged one.
namespace NumerosXlsx {

bool Encurta(QByteArray& xlsx);
// One sheet's XML: the values of <v>…</v> that are numbers, in their shortest exact form.
QByteArray EncurtaFolha(const QByteArray& xml);

} // namespace NumerosXlsx
