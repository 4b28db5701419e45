/*
 * Provides the zint, qrencode and libxlsxwriter functions under their own names, so that callers
 * need not know the libraries are opened late. Each library has one shared handle, which its
 * functions and its falta... question both go through. When a library cannot be opened, a function
 * answers with the fallback value given in its entry below.
 */
#include "print/report/BibliotecasTardias.h"

#include "platform/BibliotecaTardia.h"

#include <qrencode.h>
#include <xlsxwriter.h>
#include <zint.h>

#include <cerrno>

namespace {

platform::BibliotecaTardia& zint()
{
    // A static inside the function is built at the first call, once even with several threads, and
    // not at the program's start.
    static platform::BibliotecaTardia b(KRAVELO_SONAME_ZINT);
    return b;
}

platform::BibliotecaTardia& qrencode()
{
    static platform::BibliotecaTardia b(KRAVELO_SONAME_QRENCODE);
    return b;
}

platform::BibliotecaTardia& xlsxwriter()
{
    static platform::BibliotecaTardia b(KRAVELO_SONAME_XLSXWRITER);
    return b;
}

// The library's failure as it gives one: no object, errno set.
template <typename T>
T* semBiblioteca()
{
    // Set so that a caller reading errno after a null result finds a shared-library error and not
    // a stale value.
    errno = ELIBACC;
    return nullptr;
}

} // namespace

namespace report::BibliotecasTardias {
QString faltaZint() { return QString::fromStdString(zint().falha()); }
QString faltaQrencode() { return QString::fromStdString(qrencode().falha()); }
QString faltaXlsxwriter() { return QString::fromStdString(xlsxwriter().falha()); }
} // namespace report::BibliotecasTardias

// Each entry names the handle, the result type, the function, the fallback, the parameters and the
// arguments. Fallbacks are failures the callers already handle: ZBarcode_ValidID gives 0, which
// simbologia turns into an unknown symbology.
KV_TARDIA(zint(), zint_symbol*, ZBarcode_Create, nullptr, (void), ())
KV_TARDIA(zint(), void, ZBarcode_Delete, void(), (zint_symbol * s), (s))
KV_TARDIA(zint(), int, ZBarcode_Encode_and_Buffer_Vector, ZINT_ERROR_ENCODING_PROBLEM,
          (zint_symbol * s, const unsigned char* d, int n, int rodar), (s, d, n, rodar))
KV_TARDIA(zint(), int, ZBarcode_ValidID, 0, (int id), (id))

KV_TARDIA(qrencode(), QRcode*, QRcode_encodeString8bit, semBiblioteca<QRcode>(), (const char* t, int versao, QRecLevel nivel),
          (t, versao, nivel))
KV_TARDIA(qrencode(), void, QRcode_free, void(), (QRcode * q), (q))

KV_TARDIA(xlsxwriter(), lxw_workbook*, workbook_new_opt, semBiblioteca<lxw_workbook>(), (const char* f, lxw_workbook_options* o), (f, o))
KV_TARDIA(xlsxwriter(), lxw_worksheet*, workbook_add_worksheet, nullptr, (lxw_workbook * wb, const char* nome), (wb, nome))
KV_TARDIA(xlsxwriter(), lxw_error, workbook_close, LXW_ERROR_CREATING_XLSX_FILE, (lxw_workbook * wb), (wb))
KV_TARDIA(xlsxwriter(), lxw_error, worksheet_write_number, LXW_ERROR_NULL_PARAMETER_IGNORED,
          (lxw_worksheet * ws, lxw_row_t l, lxw_col_t c, double v, lxw_format* f), (ws, l, c, v, f))
KV_TARDIA(xlsxwriter(), lxw_error, worksheet_write_string, LXW_ERROR_NULL_PARAMETER_IGNORED,
          (lxw_worksheet * ws, lxw_row_t l, lxw_col_t c, const char* t, lxw_format* f), (ws, l, c, t, f))
KV_TARDIA(xlsxwriter(), char*, lxw_strerror, const_cast<char*>(xlsxwriter().falha().c_str()), (lxw_error e), (e))
