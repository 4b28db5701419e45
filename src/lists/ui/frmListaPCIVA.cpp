/*
 * Runs a cycle of filtering, marking and executing over the work table held by Tabela, which the
 * grid shows with a plain SELECT. Selecciona fixes the filter and CarregaLista rebuilds the table
 * from it; marks are then written to the table, Executar changes the rates and AnulaSeleccao goes
 * back to the start. Three flags steer the screen: SeleccaoPendente (no filter accepted yet),
 * PorTaxa (the accepted filter is by rate) and SemMarcas (no row marked). Marking needs
 * SeleccaoPendente false and PorTaxa true. The flags must be set before CarregaLista is called,
 * because it reads them to build its condition.
 */
#include "lists/ui/frmListaPCIVA.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "platform/Twips.h"
#include "widgets/frm2004Filtrar.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTimer>

using RotinasPosto::MostraMsgBox;

namespace {
// Sizes on this screen are given in twips, 1440 to the inch, and turned into pixels here.
int pxIva(int twips) { return platform::twipsToPixels(twips); }
const QString kTitulo = QStringLiteral("Alterar taxa de IVA");
}

frmListaPCIVA::frmListaPCIVA(db::Connection* cn, int numeroInstalacao, QWidget* parent)
    : ListaBase(cn, CodigoEcra, 5, parent), Tabela(cn, numeroInstalacao)
{
    lblTitulo->setText(QStringLiteral("ALTERAR TAXAS DE IVA DOS PRODUTOS"));
    novoBotao("SELTODAS", "Selecionar todas as linhas");
    novoBotao("SAIR", "Abandonar");
    novaNavegacao();
    // While no filter is accepted the button explains itself with a message. After a selection
    // without the rate filter it does nothing, because SelecionarTodas returns at once when
    // PorTaxa is false.
    connect(Botao[0], &widgets::BtnEnh::clicked, this, [this] {
        if (SeleccaoPendente) MostraMsgBox(QStringLiteral("Tem de fazer a selceção da taca de IVA..."), 0, QString());
        else SelecionarTodas();
    });
    connect(Botao[1], &widgets::BtnEnh::clicked, this, [this] {
        hide();
        reject();
    });

    frOp = new QWidget(this);
    frOp->setAutoFillBackground(true);
    auto* lo = new QHBoxLayout(frOp);
    frIVA = new QGroupBox(frOp);
    auto* li = new QHBoxLayout(frIVA);
    chkIVA = new QCheckBox(QStringLiteral("Filtrar por taxa de IVA ="), frIVA);
    chkIVA->setChecked(true);
    vTxtIva = new QSpinBox(frIVA);
    // Whole rates from 0 to 100 are all this box can give, so the filter needs no range check of
    // its own; vNewtx has the same limits.
    vTxtIva->setRange(0, 100);
    vTxtIva->setValue(23);
    vTxtIva->setMinimumHeight(pxIva(450));
    li->addWidget(chkIVA);
    li->addWidget(vTxtIva);
    const char* textos[4] = {"Anular esta selecção", "Seleccionar", "Executar esta operação", "Desfazer a última alteração"};
    for (int i = 0; i < 4; ++i) {
        btOp[size_t(i)] = new widgets::BtnEnh(frOp);
        btOp[size_t(i)]->setCaption(QString::fromUtf8(textos[i]));
        btOp[size_t(i)]->setMinimumSize(pxIva(1500), pxIva(600));
        btOp[size_t(i)]->setFocusPolicy(Qt::NoFocus);
    }
    li->addWidget(btOp[1]);
    lo->addWidget(frIVA);
    lo->addWidget(btOp[0]);
    frExecutar = new QGroupBox(QStringLiteral("PASSAR PRODUTOS SELECIONADOS PARA A TAXA"), frOp);
    auto* le = new QHBoxLayout(frExecutar);
    vNewtx = new QSpinBox(frExecutar);
    vNewtx->setRange(0, 100);
    vNewtx->setValue(13);
    vNewtx->setMinimumHeight(pxIva(450));
    DtNewIva = new QDateEdit(QDate(2016, 7, 1), frExecutar);
    DtNewIva->setCalendarPopup(true);
    DtNewIva->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DtNewIva->setMinimumHeight(pxIva(450));
    le->addWidget(vNewtx);
    le->addWidget(new QLabel(QStringLiteral(" NO DIA"), frExecutar));
    le->addWidget(DtNewIva);
    le->addWidget(btOp[2]);
    lo->addWidget(frExecutar);
    lo->addWidget(btOp[3]);
    // The execution panel and the undo button start hidden; mostraExecucao shows them once there
    // are marks or a change to undo.
    frExecutar->hide();
    btOp[3]->hide();
    connect(btOp[0], &widgets::BtnEnh::clicked, this, &frmListaPCIVA::AnulaSeleccao);
    connect(btOp[1], &widgets::BtnEnh::clicked, this, &frmListaPCIVA::Selecciona);
    connect(btOp[2], &widgets::BtnEnh::clicked, this, &frmListaPCIVA::Executar);
    connect(btOp[3], &widgets::BtnEnh::clicked, this, &frmListaPCIVA::DesfazerUltima);
    // Ticking the box just enables the rate field. The list follows it when Selecciona copies the
    // tick into PorTaxa and reloads.
    connect(chkIVA, &QCheckBox::toggled, vTxtIva, &QWidget::setEnabled);
    connect(GridEX1, &widgets::GrelhaDV::Clique, this, [this](int linha, int coluna) {
        // Clique counts columns from 1, so column 2 is Colunas()[1]. The range test must stay
        // ahead of the indexing. The column is recognised by its key, which holds wherever a
        // layout has placed it.
        if (coluna >= 1 && coluna <= int(GridEX1->Colunas().size())
            && GridEX1->Colunas()[size_t(coluna - 1)].Chave.compare(QStringLiteral("Sel"), Qt::CaseInsensitive) == 0)
            AlternaMarca(linha);
    });
    resize(pxIva(9000), pxIva(6000));
}

void frmListaPCIVA::Abre()
{
    pintaCores();
    // Both flags are reset before AbreVistas, so a load started from there would build the
    // condition of a pending selection.
    SeleccaoPendente = true;
    PorTaxa = false;
    AbreVistas();
    for (auto* b : btVistas) b->hide();
    Botao[0]->setEnabled(users::userFact().StatusProp(320));
}

// With reconstroi the work table is filled again from the condition; without it the table stays as
// it is, which is how SelecionarTodas keeps the marks it has just written. With aplicar false an
// active view gets back the layout the grid had on entry, so a reload doesn't lose the operator's
// arrangement. A database error is shown and, depending on the answer, the load is tried again or
// given up.
void frmListaPCIVA::CarregaLista(bool aplicar, bool reconstroi)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QVariantList p;
    // Condicao receives p to fill with the values that go with its text. Both are made once,
    // outside the loop, so a retry uses the same filter.
    const QString condicao =
        lists::TaxasIvaProdutos::Condicao(SeleccaoPendente, PorTaxa && chkIVA->isChecked(), Vistas.SQLFiltro(), p, vTxtIva->value());
    // Taken before setConsulta and the resets below, which change the grid this text describes.
    const QString anterior = GridEX1->LayoutTexto();
    for (;;) {
        try {
            if (reconstroi) Tabela.Reconstroi(condicao, p);
            lblTitulo->setText(QStringLiteral("ALTERAR TAXAS DE IVA DOS PRODUTOS"));
            GridEX1->setConsulta(cn_, QStringLiteral("SELECT * FROM ") + Tabela.Tabela(), QStringLiteral("Idproduto"));
            GridEX1->Definicoes().ChavesGrupo.clear();
            GridEX1->Definicoes().LinhaTotais = 0;
            configuraColunas();
            if (Vistas.Activa) {
                if (!aplicar) Vistas.setStringLayout(anterior);
                Vistas.ConfiguraGrelha();
            } else {
                paginaPadrao(QStringLiteral("\rCONFIGURAR IVA"), QStringLiteral("PRODUTOS"));
                widgets::VistaGrelha& d = GridEX1->Definicoes();
                d.ModoVista = 0;
                d.ColunasFixas = 2;
                d.ChavesOrdenacao.clear();
                // The sort key needs the column's Indice, so this has to come after
                // configuraColunas.
                d.ChavesOrdenacao << widgets::ChaveVista{GridEX1->Coluna(QStringLiteral("Descproduto"))->Indice, 1};
                GridEX1->Aplica();
                Vistas.setStringLayout(GridEX1->LayoutTexto());
            }
            // Counted in the table rather than on the grid, so the flag is right whether or not
            // the table was rebuilt.
            SemMarcas = Tabela.ContaMarcadas() == 0;
            break;
        } catch (const db::DbError& e) {
            // Override cursors stack, so the wait cursor is taken off before the error box and put
            // back before a retry. Giving up returns with the stack balanced, but without reaching
            // mostraExecucao or Timer1.
            QApplication::restoreOverrideCursor();
            DV2004RotinasBase::GravaLogErro(QStringLiteral("FALHA AO CARREGAR LISTA PRODUTOS"), e.number(), e.description());
            if (DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR LISTA PRODUTOS"), 1)) return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    mostraExecucao();
    Timer1->start();
    QApplication::restoreOverrideCursor();
}

// Positions follow the order of the calls: Idproduto gets 1, Sel 2, and the four Obs columns 8 to
// 11. Moving a call moves the column in the default layout.
void frmListaPCIVA::configuraColunas()
{
    const config::ConfigBase& cb = config::configBase();
    int pos = 0;
    auto c = [&](const char* campo, const char* titulo, const char* descricao, int largura, bool visivel) -> widgets::ColunaGrelha& {
        widgets::ColunaGrelha& k = coluna(QString::fromLatin1(campo), titulo, descricao, largura, visivel);
        k.Posicao = ++pos;
        return k;
    };
    // Hidden, but it has to be in the grid: AlternaMarca reads the product's id from it.
    c("Idproduto", "", "", 0, false);
    auto& sel = c("Sel", "S", "Selecionar", 400, true);
    sel.CaixaVisto = true;
    sel.AlinhamentoTitulo = 1;
    c("RefProduto", "Código", "Código do produto", 1500, true);
    c("Descproduto", "Designação do Produto", "Designação do produto", 3500, true);
    c("TIvaProduto", "IVA", "Taxa de Iva do Produto", 700, true).Formato = QStringLiteral("#0");
    c("DtTxIva", "Dt. Entrada Vigor", "Data de entrada em vigor da Taxa de Iva", 1400, true).Formato = QStringLiteral("yyyy-MM-dd");
    c("TxIvaOld", "T.IVA Antiga", "Taxa de Iva antiga", 1100, true).Formato = QStringLiteral("#0");
    for (int i = 1; i <= 4; ++i) {
        const QByteArray campo = QStringLiteral("Obs%1Produto").arg(i).toLatin1();
        auto& k = coluna(QString::fromLatin1(campo), "", "", 1500, false);
        // These captions come from the configuration, so the column is made with empty texts and
        // completed here, taking its position from the same counter.
        k.Titulo = cb.OBSProd(i);
        k.Descricao = QStringLiteral("Observações %1 do produto").arg(i);
        k.Posicao = ++pos;
    }
    c("CodF", "Familia", "Código da familia do produto", 1000, false);
    c("DescF", "Design. Familia", "Designação da familia do produto", 2000, false);
    c("DescCL", "Design. Classe", "Designação da Classe do produto", 2000, false);
}

void frmListaPCIVA::mostraExecucao()
{
    frExecutar->setVisible(!SemMarcas);
    btOp[3]->setVisible(Tabela.UltimaAlteracao() > 0);
}

// Views are offered only while nothing is marked, the same rule as podeMostrarVistas.
void frmListaPCIVA::depoisDoFoco() { cbViews->setVisible(SemMarcas); }

void frmListaPCIVA::Selecciona()
{
    SeleccaoPendente = false;
    frIVA->setEnabled(false);
    btOp[1]->setEnabled(false);
    // With the box unticked the list still loads, without the rate condition, but PorTaxa stays
    // false and its rows can't be marked.
    PorTaxa = chkIVA->isChecked();
    CarregaLista(false, true);
}

void frmListaPCIVA::AnulaSeleccao()
{
    PorTaxa = false;
    SeleccaoPendente = true;
    frIVA->setEnabled(true);
    btOp[1]->setEnabled(true);
    CarregaLista(false, true);
    // Focus can be given only after frIVA is enabled again, since a disabled widget doesn't take
    // it.
    chkIVA->setFocus();
    // Hidden here as well, because a load that was given up never reaches mostraExecucao.
    frExecutar->hide();
}

void frmListaPCIVA::SelecionarTodas()
{
    if (SeleccaoPendente || !PorTaxa) return;
    try {
        Tabela.MarcaTodas();
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO SELECCIONAR PRODUTOS"), e.number(), e.description());
        return;
    }
    CarregaLista(false, false);
}

void frmListaPCIVA::AlternaMarca(int linha)
{
    // Touches are ignored before a rate selection and on rows for which LinhaDados gives a
    // negative number.
    if (SeleccaoPendente || !PorTaxa || linha < 0 || GridEX1->LinhaDados(linha) < 0) return;
    const int32_t id = GridEX1->ValorCelula(linha, QStringLiteral("Idproduto")).toInt();
    // Both 1 and -1 count as marked, hence the absolute value.
    const bool marcado = std::abs(GridEX1->ValorCelula(linha, QStringLiteral("Sel")).toInt()) == 1;
    try {
        Tabela.Marca(id, !marcado);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO MARCAR PRODUTO"), e.number(), e.description());
        return;
    }
    GridEX1->Refresca();
    SemMarcas = false;
    cbViews->hide();
    frExecutar->show();
}

void frmListaPCIVA::Executar()
{
    // Any answer other than 6 leaves without touching the products.
    if (MostraMsgBox(QStringLiteral("Confirma a execução desta operação?"), 4, kTitulo) != 6) return;
    QProgressDialog barra(QStringLiteral("A alterar a taxa de IVA dos produtos..."), QStringLiteral("Cancelar"), 0, 100, this);
    barra.setWindowModality(Qt::WindowModal);
    barra.setMinimumDuration(300);
    QString msg;
    const bool ok = Tabela.AlterarTaxaIva(vNewtx->value(), DtNewIva->date(), msg, [&](int feitos, int total) {
        // A total of 0 would give the bar an empty range, which Qt draws as a busy indicator; the
        // maximum is therefore at least 1.
        barra.setMaximum(std::max(1, total));
        barra.setValue(feitos);
        // Lets a click on Cancelar be handled during the work, so wasCanceled is up to date when
        // the callback answers; false asks AlterarTaxaIva to stop.
        QApplication::processEvents();
        return !barra.wasCanceled();
    });
    barra.reset();
    if (!ok) {
        MostraMsgBox(msg, 16, kTitulo);
        return;
    }
    MostraMsgBox(QStringLiteral("Operação executada com sucesso..."), 64, kTitulo);
    AnulaSeleccao();
    mostraExecucao();
}

void frmListaPCIVA::DesfazerUltima()
{
    if (Tabela.UltimaAlteracao() <= 0) return;
    if (MostraMsgBox(QStringLiteral("Desfazer a última alteração de IVA?"), 36, kTitulo) != 6) return;
    QString msg;
    const bool ok = Tabela.DesfazerAlteracao(Tabela.UltimaAlteracao(), msg);
    MostraMsgBox(msg, ok ? 64 : 16, kTitulo);
    btOp[3]->setVisible(!ok && Tabela.UltimaAlteracao() > 0);
    // The filter flags are untouched, so the rebuilt list shows the same selection with the rates
    // as they are after the undo.
    if (ok) CarregaLista(false, true);
}

void frmListaPCIVA::botaoVista(int i)
{
    if (i < 4) {
        ListaBase::botaoVista(i);
        return;
    }
    frm2004Filtrar f(this);
    f.grid = GridEX1->model();
    f.Obj = GridEX1;
    base::servicos().executaJanela(f);
    if (f.ok) {
        // The new layout must reach Vistas before the load, because CarregaLista takes its filter
        // from Vistas.SQLFiltro().
        Vistas.setStringLayout(GridEX1->LayoutTexto());
        CarregaLista(false, true);
    }
}

void frmListaPCIVA::resizeEvent(QResizeEvent*)
{
    const int m = pxIva(60);
    // frOp is in no layout, so it is placed by hand: its top is 60 + 450 + 30 = 540 twips down,
    // and the two buttons go 30 twips below it.
    const int topo = m + pxIva(450) + pxIva(30);
    const int alt = frOp->sizeHint().height();
    frOp->setGeometry(m, topo, width() - 2 * m, alt);
    arruma({Botao[0], Botao[1]}, topo + alt + pxIva(30));
}
