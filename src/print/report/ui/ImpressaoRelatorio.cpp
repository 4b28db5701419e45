#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/ui/DialogoImpressao.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace report {

bool ImprimeRelatorio(const Relatorio& rel, const QString& fila, bool comDialogo, QWidget* pai, QString* erro)
{
    if (!comDialogo) return SaidaRelatorio::ImprimeFila(rel, fila, erro);
    // The route the program set for this report (the station's printer definition for its
    // document type) is where it prints: no choice to offer.
    if (rel.ImprimeNoDestino) {
        if (!rel.ImprimeNoDestino(rel, erro)) return false;
        if (rel.Impresso) rel.Impresso(1, rel.PageCount());
        return true;
    }
    const QPrinterInfo info = fila.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(fila);
    if (!fila.isEmpty() && info.isNull()) {
        if (erro) *erro = QStringLiteral("%1: impressora inexistente").arg(fila);
        return false;
    }
    QPrinter impressora(QPrinter::HighResolution);
    DialogoImpressao d(info.isNull() ? QString() : info.printerName(), rel.PageCount(), pai,
                       rel.ImprimeTalao ? QStringLiteral("Impressora de talões") : QString());
    if (d.exec() != QDialog::Accepted) return true;
    if (d.TalaoEscolhido()) return rel.ImprimeTalao(rel, erro);
    d.Aplica(impressora);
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
