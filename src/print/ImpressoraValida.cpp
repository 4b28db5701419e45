/*
 * Picks an installed printer by falling back from the name asked for to the remembered one, then
 * to the system default.
 */
#include "print/ImpressoraValida.h"
#include "platform/VbError.h"

#include <QPrinterInfo>

namespace DV2004RotinasBase {

namespace {
QString& actual()
{
    static QString nome;
    return nome;
}
} // namespace

void DefineImpressoraActual(const QString& nome) { actual() = nome; }

QString ImpressoraValida(const QString& nome)
{
    const QStringList instaladas = QPrinterInfo::availablePrinterNames();
    if (instaladas.contains(nome, Qt::CaseSensitive)) return nome;
    // The remembered name is checked again at each call, since that printer may have been removed
    // after it was set.
    if (!actual().isEmpty() && instaladas.contains(actual(), Qt::CaseSensitive)) return actual();
    const QPrinterInfo omissao = QPrinterInfo::defaultPrinter();
    if (omissao.isNull()) throw platform::VbError(482, QStringLiteral("Printer error"));
    return omissao.printerName();
}

} // namespace DV2004RotinasBase
