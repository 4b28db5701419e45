#pragma once
#include <QString>

// zint (linear barcodes), qrencode (QR codes) and libxlsxwriter (Excel exports) are opened at
// their first use, not at the program's start (BibliotecasTardias.cpp): the program calls
// their functions by their own names. Each answer here is empty when the library opened, else
// the operator's words for why it could not.
namespace report::BibliotecasTardias {
QString faltaZint();
QString faltaQrencode();
QString faltaXlsxwriter();
} // namespace report::BibliotecasTardias
