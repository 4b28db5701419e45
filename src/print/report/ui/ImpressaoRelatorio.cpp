#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/DestinoPagina.h"
#include "print/RotinasImpressao.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/ui/DialogoImpressao.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <functional>

namespace report {

namespace {
// The printed pages' mark: what stopped it when it was not made.
platform::Resultado marca(const Relatorio& rel, int de, int ate)
{
    return rel.Impresso ? rel.Impresso(de, ate) : platform::Resultado();
}
// Pages de..ate sent by envia, their first prints noted around it as a ticket's are, then marked.
platform::Resultado imprime(const Relatorio& rel, int de, int ate, const std::function<platform::Resultado()>& envia)
{
    if (rel.AEntregar)
        if (platform::Resultado r = rel.AEntregar(de, ate); !r) return r;
    const platform::Resultado r = envia();
    if (rel.Entregue) rel.Entregue(r.ok());
    if (!r) return r;
    return marca(rel, de, ate);
}
} // namespace

platform::Resultado ImprimeRelatorio(const Relatorio& rel, const QString& fila, bool comDialogo, QWidget* pai)
{
    const QString pasta = Brel2004Rotinas::PastaImpressao();
    if (!comDialogo) return DestinoPagina::Imprime(rel, fila, pasta);
    // The route the program set for this report (the station's printer definition for its
    // document type) is where it prints: no choice to offer.
    if (rel.ImprimeNoDestino) return imprime(rel, 1, rel.PageCount(), [&] { return rel.ImprimeNoDestino(rel); });
    const bool doPosto = DestinoPagina::EImpressoraDoPosto(fila, pasta);
    const QPrinterInfo info = fila.isEmpty() || doPosto ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(fila);
    if (!fila.isEmpty() && !doPosto && info.isNull()) return platform::Resultado::recusada(QStringLiteral("%1: impressora inexistente").arg(fila));
    QPrinter impressora(QPrinter::HighResolution);
    DialogoImpressao d(doPosto ? fila : info.isNull() ? QString() : info.printerName(), rel.PageCount(), pai,
                       rel.ImprimeTalao ? QStringLiteral("Impressora de talões") : QString());
    if (d.exec() != QDialog::Accepted) return {};
    if (d.TalaoEscolhido()) return rel.ImprimeTalao(rel);
    if (const QString posto = d.ImpressoraDoPosto(); !posto.isEmpty()) {
        // The station's printer takes the whole report, a print as the route above is.
        return imprime(rel, 1, rel.PageCount(), [&] { return DestinoPagina::Imprime(rel, posto, pasta, d.Copias()); });
    }
    d.Aplica(impressora);
    // "Print to file" is a file, not a print: it notes and marks nothing.
    const bool ficheiro = !impressora.outputFileName().isEmpty() || impressora.outputFormat() == QPrinter::PdfFormat;
    if (ficheiro) return SaidaRelatorio::Imprime(rel, impressora);
    const bool intervalo = impressora.printRange() == QPrinter::PageRange;
    return imprime(rel, intervalo ? impressora.fromPage() : 1, intervalo ? impressora.toPage() : rel.PageCount(),
                   [&] { return SaidaRelatorio::Imprime(rel, impressora); });
}

} // namespace report
