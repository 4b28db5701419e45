#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/DestinoPagina.h"
#include "print/RotinasImpressao.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/ui/DialogoImpressao.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {
// The printed pages' mark: false, with what stopped it in erro, when it was not made.
bool marca(const Relatorio& rel, int de, int ate, QString* erro)
{
    if (!rel.Impresso) return true;
    const platform::Resultado r = rel.Impresso(de, ate);
    if (!r && erro) *erro = r.paraRegisto();
    return r.ok();
}
} // namespace

bool ImprimeRelatorio(const Relatorio& rel, const QString& fila, bool comDialogo, QWidget* pai, QString* erro)
{
    const QString pasta = Brel2004Rotinas::PastaImpressao();
    if (!comDialogo) return DestinoPagina::Imprime(rel, fila, pasta, erro);
    // The route the program set for this report (the station's printer definition for its
    // document type) is where it prints: no choice to offer.
    if (rel.ImprimeNoDestino) {
        if (!rel.ImprimeNoDestino(rel, erro)) return false;
        return marca(rel, 1, rel.PageCount(), erro);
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
        return marca(rel, 1, rel.PageCount(), erro);
    }
    d.Aplica(impressora);
    if (!SaidaRelatorio::Imprime(rel, impressora, erro)) return false;
    // "Print to file" is a file, not a print: it marks nothing.
    const bool ficheiro = !impressora.outputFileName().isEmpty() || impressora.outputFormat() == QPrinter::PdfFormat;
    if (ficheiro) return true;
    const bool intervalo = impressora.printRange() == QPrinter::PageRange;
    return marca(rel, intervalo ? impressora.fromPage() : 1, intervalo ? impressora.toPage() : rel.PageCount(), erro);
}

} // namespace report
