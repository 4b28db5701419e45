// The payment screen's saved grid views: the account-lines grid, the partial-payment grid and
// the split grid, each with its fixed supervisor view.
#include "platform/Twips.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/frmTrocoModelo.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"
#include "widgets/VistaFixa.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace {

struct GrelhaVistaTroco {
    QTableView* v;
    frmTrocoModelo* m;
    QComboBox* cb;
    int codigo;
    const char* nome;
    int esticada; // the column that takes what the panel leaves
};

// The hidden grid takes the model's columns as the view shows them (titles, shown, widths,
// order), so that the column tools and the saved views work on them.
void espelhaVistaTroco(const GrelhaVistaTroco& g, widgets::GrelhaDV& e)
{
    e.LimpaColunas();
    const auto& cols = g.m->Colunas();
    const QHeaderView* h = g.v->horizontalHeader();
    for (int i = 0; i < int(cols.size()); ++i) {
        const frmTrocoModelo::Coluna& c = cols[size_t(i)];
        widgets::ColunaGrelha& x = e.AdicionaColuna(c.chave);
        x.Titulo = c.titulo;
        x.Descricao = c.dica;
        x.Visivel = c.visivel && c.largura > 0;
        const bool propria = x.Visivel && i != g.esticada && !g.v->isColumnHidden(i) && g.v->columnWidth(i) > 0;
        x.Largura = propria ? int(platform::pixelsToTwips(g.v->columnWidth(i))) : c.largura;
        x.Posicao = h->visualIndex(i) + 1;
    }
    e.Aplica();
}

// And back: the model's columns take the titles, shown flags and widths, the view the order.
void devolveVistaTroco(const widgets::GrelhaDV& e, const GrelhaVistaTroco& g)
{
    auto cols = g.m->Colunas();
    const auto& x = e.Colunas();
    if (x.size() != cols.size()) return;
    for (size_t i = 0; i < cols.size(); ++i) {
        cols[i].titulo = x[i].Titulo;
        cols[i].visivel = x[i].Visivel;
        if (x[i].Visivel && x[i].Largura > 0) cols[i].largura = x[i].Largura;
    }
    g.m->setColunas(std::move(cols));
    g.m->AplicaColunas(g.v);
    QHeaderView* h = g.v->horizontalHeader();
    h->setSectionResizeMode(g.esticada, QHeaderView::Stretch);
    std::vector<int> ordem(x.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = int(i);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const int pa = x[size_t(a)].Posicao, pb = x[size_t(b)].Posicao;
        return (pa > 0 ? pa : 1 << 20) < (pb > 0 ? pb : 1 << 20);
    });
    for (int v = 0; v < int(ordem.size()) && v < h->count(); ++v)
        if (h->visualIndex(ordem[size_t(v)]) != v) h->moveSection(h->visualIndex(ordem[size_t(v)]), v);
}

GrelhaVistaTroco grelhaVistaTroco(const frmTroco& f, int i)
{
    switch (i) {
    case 0: return {f.GridTalao, f.modeloTalao(), f.cbViewsTalao, 290020, "PAG_TALÃO", 3};
    case 1: return {f.GridFinal, f.modeloFinal(), f.cbViewsFinal, 290030, "PAG_PARCIAL", 3};
    default: return {f.GridDiv, f.modeloDiv(), f.cbViewsDiv, 290040, "DIV_CONTA", 1};
    }
}

} // namespace

widgets::cls2004ViewGrelha* frmTroco::Vista(int grelha) const
{
    switch (grelha) {
    case 0: return mVistaTalao.get();
    case 1: return mVistaFinal.get();
    case 2: return mVistaDiv.get();
    default: return nullptr;
    }
}

void frmTroco::configuraGrelha(int grelha, bool vistaEscolhida)
{
    switch (grelha) {
    case 0: ConfiguraGrelhaTalao(vistaEscolhida); break;
    case 1: ConfiguraGrelhaFinal(vistaEscolhida); break;
    case 2: ConfiguraGrelhaDivisao(vistaEscolhida); break;
    default: break;
    }
}

void frmTroco::abreVistas()
{
    if (vistasAbertas_) return;
    vistasAbertas_ = true;
    for (int i = 0; i < 3; ++i) {
        const GrelhaVistaTroco g = grelhaVistaTroco(*this, i);
        // The build below applies what was loaded.
        widgets::AbreVistasOcultas(*Vista(i), espelho_[i], g.cb, &ligacao(), g.codigo);
        // Another view chosen (the view manager lists and selects the one it saved): the grid
        // is built anew under it.
        connect(g.cb, &QComboBox::currentIndexChanged, this, [this, i, cb = g.cb](int k) {
            if (k >= 0 && Vista(i)->SetLayout(cb->itemData(k).toInt())) configuraGrelha(i, true);
        });
        configuraGrelha(i, true);
    }
}

void frmTroco::aplicaVistaGrelha(int grelha, bool vistaEscolhida)
{
    if (!vistasAbertas_) return;
    const GrelhaVistaTroco g = grelhaVistaTroco(*this, grelha);
    widgets::GrelhaDV& e = *espelho_[grelha];
    widgets::cls2004ViewGrelha& v = *Vista(grelha);
    // What the grid showed, kept over the default columns unless a view was just chosen.
    const QString anterior = e.Colunas().empty() ? QString() : e.LayoutTexto();
    espelhaVistaTroco(g, e);
    if (v.Activa) {
        if (!vistaEscolhida && !anterior.isEmpty()) v.setStringLayout(anterior);
        v.ConfiguraGrelha();
        devolveVistaTroco(e, g);
    } else {
        v.setStringLayout(e.LayoutTexto());
    }
}

void frmTroco::VistaGrelha_Click(widgets::BtnEnh* titulo)
{
    if (!users::userFact().Supervisor) return;
    const int i = titulo == lblMesaActual ? 0 : titulo == LblMesaParcial ? 1 : titulo == lblDivConta ? 2 : -1;
    if (i < 0) return;
    abreVistas();
    const GrelhaVistaTroco g = grelhaVistaTroco(*this, i);
    espelhaVistaTroco(g, *espelho_[i]);
    widgets::ConfiguraVistaFixa(this, espelho_[i], g.cb, &ligacao(), g.codigo, QString::fromUtf8(g.nome),
                                [this, i, g] { devolveVistaTroco(*espelho_[i], g); });
}
