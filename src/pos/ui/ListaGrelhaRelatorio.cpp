/*
 * Lays a grid's visible columns out as a report and sends it to the preview or the printer. Monta
 * builds header, detail and footer and leaves in the report a FetchData callback that reads the
 * grid one row a call; Imprime runs the report and then hands it on. The callback holds pointers
 * to the grid and its column objects, so both must stay alive and unchanged for as long as the
 * report may fetch.
 */
#include "pos/ui/ListaGrelhaRelatorio.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "print/report/Field.h"
#include "print/report/Label.h"
#include "print/report/Relatorio.h"
#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/report/ui/frmVisualizador.h"
#include "widgets/GrelhaDV.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <memory>
#include <vector>

namespace ListaGrelhaRelatorio {

void Monta(report::Relatorio& rel, widgets::GrelhaDV& g, const QString& titulo)
{
    const widgets::ImpressaoGrelha& imp = g.Impressao();
    const widgets::VistaGrelha& defs = g.Definicoes();
    rel.Title = titulo;
    std::vector<const widgets::ColunaGrelha*> cols;
    double largura = 0;
    for (const QString& k : g.ColunasVisiveis())
        if (const widgets::ColunaGrelha* c = g.Coluna(k); c && c->Largura > 0) {
            cols.push_back(c);
            largura += c->Largura;
        }
    // Twips: 11906 is the width of an A4 page and 720 each side margin, which leaves 10466.
    // Columns adding up to 10466 stay in portrait; 10467 turns the page.
    rel.Orientation = largura > 11906 - 2 * 720 ? QPageLayout::Landscape : QPageLayout::Portrait;
    rel.LeftMargin = rel.RightMargin = 720;
    rel.TopMargin = rel.BottomMargin = 720;
    const double util = rel.larguraImpressao();
    // Only ever shrinks: columns of 20000 on a usable 15000 give 0.75, so one of 2000 prints 1500
    // wide. A narrower list keeps its own widths.
    const double escala = largura > util ? util / largura : 1.0;
    auto texto = [](report::Seccao& s, const QString& t, double x, double y, double w, double h, int alinha, bool negrito) {
        auto* l = s.Add<report::Label>();
        l->Caption = t;
        l->Left = x;
        l->Top = y;
        l->Width = w;
        l->Height = h;
        l->estilo.alinhamento = alinha;
        l->estilo.negrito = negrito;
        l->estilo.pontos = 8;
        return l;
    };
    // Header: the grid's print header (left part and centre part), then the column titles.
    report::Seccao& cab = rel.PageHeader();
    // Each header part set for printing wins; an empty one falls back to the same part of the
    // grid's view.
    const QString esquerda = imp.Cabecalho[2].isEmpty() ? defs.Cabecalho[2] : imp.Cabecalho[2];
    const QString centro = (imp.Cabecalho[0].isEmpty() ? defs.Cabecalho[0] : imp.Cabecalho[0]).trimmed();
    texto(cab, esquerda, 0, 0, util / 3, 270, 0, true);
    texto(cab, centro, util / 3, 0, util / 3, 270, 2, true);
    double x = 0;
    for (const widgets::ColunaGrelha* c : cols) {
        const double w = c->Largura * escala;
        // Grid and report number alignments differently: the grid's 2 is the report's 1, the
        // grid's 1 is the report's 2, and anything else is 0. The data columns below swap them the
        // same way.
        report::Label* l = texto(cab, c->Titulo, x, 360, w, 240, c->AlinhamentoTitulo == 2 ? 1 : c->AlinhamentoTitulo == 1 ? 2 : 0, true);
        l->Bordas = 1;
        x += w;
    }
    cab.Height = 660;
    // One line a data row, as the grid shows its cells (value lists and formats included).
    report::Seccao& det = rel.Detail();
    det.Height = 240;
    x = 0;
    for (const widgets::ColunaGrelha* c : cols) {
        auto* f = det.Add<report::Field>(c->Chave);
        // The column key ties the field to its value: FetchData must call SetField with this same
        // key.
        f->DataField = c->Chave;
        f->Left = x;
        f->Width = c->Largura * escala;
        f->Height = 240;
        f->estilo.pontos = 8;
        f->estilo.alinhamento = c->AlinhamentoDados == 2 ? 1 : c->AlinhamentoDados == 1 ? 2 : 0;
        x += f->Width;
    }
    // Footer: "Pag. n/m" at the left.
    report::Seccao& rod = rel.PageFooter();
    rod.Height = 300;
    texto(rod, QStringLiteral("Pag."), 0, 30, 420, 240, 0, false);
    auto numero = [&](double esq, bool total) {
        auto* f = rod.Add<report::Field>();
        f->Left = esq;
        f->Top = 30;
        f->Width = 400;
        f->Height = 240;
        f->estilo.pontos = 10;
        f->SummaryType = report::TipoSumario::ContaPaginas;
        // Both numbers count pages: the running one gives the current page, the other the total.
        f->SummaryRunning = total ? report::SumarioCorrido::Nenhum : report::SumarioCorrido::Todos;
        f->OutputFormat = QStringLiteral("0");
        f->estilo.alinhamento = total ? 0 : 1;
    };
    numero(420, false);
    texto(rod, QStringLiteral("/"), 830, 30, 100, 240, 2, false);
    numero(940, true);
    // Shared, so copies of the callback advance one and the same row counter once Monta has
    // returned.
    auto linha = std::make_shared<int>(0);
    const widgets::GrelhaDV* grelha = &g;
    // Grid rows with a negative LinhaDados carry no data and are skipped. With LinhaDados -1, 4,
    // -1, 7 the first call gives row 1, the second row 3, and the third sets eof.
    rel.FetchData = [&rel, grelha, cols, linha](bool& eof) {
        while (*linha < grelha->LinhasCount() && grelha->LinhaDados(*linha) < 0) ++*linha;
        if (*linha >= grelha->LinhasCount()) {
            eof = true;
            return;
        }
        for (const widgets::ColunaGrelha* c : cols) rel.SetField(c->Chave, grelha->TextoCelula(*linha, c->Chave));
        ++*linha;
        eof = false;
    };
}

void Imprime(widgets::GrelhaDV& g, const QString& titulo, int destino, QWidget* pai)
{
    if (g.LinhasDados() <= 0) return;
    report::Relatorio rel;
    Monta(rel, g, titulo);
    // A long list is laid out behind a progress window that can cancel it.
    QProgressDialog progresso(QStringLiteral("A preparar a lista..."), QStringLiteral("Cancelar"), 0, 0, pai);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(300);
    // processEvents lets the click on "Cancelar" arrive while the layout keeps this thread busy;
    // returning false tells the run to stop.
    rel.AoPaginar = [&progresso](int p) {
        progresso.setLabelText(QStringLiteral("A preparar a lista: página %1").arg(p));
        QCoreApplication::processEvents();
        return !progresso.wasCanceled();
    };
    const platform::Resultado corrida = rel.Run();
    // Kept to tell the two unsuccessful ends apart: a cancelled run closes without a message, a
    // failed one shows the error.
    const bool cancelado = progresso.wasCanceled();
    progresso.reset();
    progresso.hide();
    // The callback refers to the local progress window, so it is taken off before the preview or
    // the printing uses the report.
    rel.AoPaginar = nullptr;
    if (!corrida) {
        if (!cancelado) DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"), -1, corrida.paraRegisto());
        return;
    }
    if (destino == 0) {
        report::frmVisualizador v(rel, pai);
        base::servicos().executaJanela(v);
    } else if (const platform::Resultado r = report::ImprimeRelatorio(rel, QString(), true, pai); !r) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO IMPRIMIR LISTA"), -1, r.paraRegisto());
    }
}

} // namespace ListaGrelhaRelatorio
