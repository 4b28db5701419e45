#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

bool ImprimeRelatorio(const Relatorio& rel, const QString& fila, bool comDialogo, QWidget* pai, QString* erro)
{
    if (!comDialogo) return SaidaRelatorio::ImprimeFila(rel, fila, erro);
    const QPrinterInfo info = fila.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(fila);
    if (!fila.isEmpty() && info.isNull()) {
        if (erro) *erro = QStringLiteral("%1: impressora inexistente").arg(fila);
        return false;
    }
    QPrinter impressora(QPrinter::HighResolution);
    if (!info.isNull()) impressora.setPrinterName(info.printerName());
    impressora.setFromTo(1, rel.PageCount());
    QPrintDialog d(&impressora, pai);
    d.setMinMax(1, std::max(1, rel.PageCount()));
    // No "print to file": its browser is Qt's own file dialog, which reads files by content.
    d.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (d.exec() != QDialog::Accepted) return true;
    if (!SaidaRelatorio::Imprime(rel, impressora, erro)) return false;
    // "Print to file" is a file, not a print: it marks nothing.
    const bool ficheiro = !impressora.outputFileName().isEmpty() || impressora.outputFormat() == QPrinter::PdfFormat;
    if (rel.Impresso && !ficheiro) {
        const bool intervalo = impressora.printRange() == QPrinter::PageRange;
        rel.Impresso(intervalo ? impressora.fromPage() : 1, intervalo ? impressora.toPage() : rel.PageCount());
    }
    return true;
}

} // namespace report
