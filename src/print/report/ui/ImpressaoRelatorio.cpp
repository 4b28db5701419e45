#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/DestinoPagina.h"
#include "print/RotinasImpressao.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/ui/DialogoImpressao.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace report {

bool ImprimeRelatorio(const Relatorio& rel, const QString& fila, bool comDialogo, QWidget* pai, QString* erro)
{
    const QString pasta = Brel2004Rotinas::PastaImpressao();
    if (!comDialogo) return DestinoPagina::Imprime(rel, fila, pasta, erro);
    // The route the program set for this report (the station's printer definition for its
    // document type) is where it prints: no choice to offer.
    if (rel.ImprimeNoDestino) {
        if (!rel.ImprimeNoDestino(rel, erro)) return false;
        if (rel.Impresso) rel.Impresso(1, rel.PageCount());
        return true;
    }
    const bool doPosto = DestinoPagina::EImpressoraDoPosto(fila, pasta);
    const QPrinterInfo info = fila.isEmpty() || doPosto ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(fila);
    if (!fila.isEmpty() && !doPosto && info.isNull()) {
        if (erro) *erro = QStringLiteral("%1: impressora inexistente").arg(fila);
        return false;
    }
    QPrinter impressora(QPrinter::HighResolution);
    DialogoImpressao d(doPosto ? fila : info.isNull() ? QString() : info.printerName(), rel.PageCount(), pai,
                       rel.ImprimeTalao ? QStringLiteral("Impressora de talões") : QString());
    if (d.exec() != QDialog::Accepted) return true;
    if (d.TalaoEscolhido()) return rel.ImprimeTalao(rel, erro);
    if (const QString posto = d.ImpressoraDoPosto(); !posto.isEmpty()) {
        // The station's printer takes the whole report, a print as the route above is.
        if (!DestinoPagina::Imprime(rel, posto, pasta, erro, d.Copias())) return false;
        if (rel.Impresso) rel.Impresso(1, rel.PageCount());
        return true;
    }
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
