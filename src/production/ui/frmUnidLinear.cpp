/*
 * Takes a number of elements and up to three measures and has MedidasLineares turn them into a
 * total quantity. The caller fills the public members before showing the dialog; showEvent then
 * runs Activa, which copies them to the fields and lists the product's stored pieces. A double
 * click on a piece copies its measures into the fields. Ok writes the results back to the public
 * members, while Cancela leaves them untouched, so the caller has to look at bOk first.
 */
#include "production/ui/frmUnidLinear.h"

#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "production/MedidasLineares.h"
#include "production/ui/CampoValor.h"
#include "widgets/GrelhaDV.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

frmUnidLinear::frmUnidLinear(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Entradas"));
    lblTitulo = new QLabel(this);
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);
    lblUnidadeLinear = new QLabel(this);
    lblUnidade = new QLabel(this);
    lblMsg = new QLabel(this);
    // Sign i stands to the right of field i; Activa changes the middle ones so that the bracket
    // closes after the last measure in use.
    const char* sp[4] = {"x (", "x", "x", ")"};
    for (int i = 0; i < 4; ++i) {
        EcrValor[size_t(i)] = new CampoValor(this);
        EcrValor[size_t(i)]->FormatoGeral = config::configBase().QuantidadeFormato;
        EcrValor[size_t(i)]->setAlignment(Qt::AlignRight);
        EcrValor[size_t(i)]->installEventFilter(this);
        lblSP[size_t(i)] = new QLabel(QString::fromUtf8(sp[i]), this);
        lblSP[size_t(i)]->setAlignment(Qt::AlignCenter);
    }
    GridEX1 = new widgets::GrelhaDV(this);
    // Without tracking, mouse moves would arrive only with a button held down and the hint in
    // lblMsg would not appear on hovering.
    GridEX1->setMouseTracking(true);
    GridEX1->viewport()->installEventFilter(this);
    connect(GridEX1, &widgets::GrelhaDV::DuploClique, this, [this](int linha, int) { CopiaPeca(linha); });
    cmdBotao[0] = new QPushButton(QStringLiteral("OK"), this);
    cmdBotao[1] = new QPushButton(QStringLiteral("Cancelar"), this);
    for (QPushButton* b : cmdBotao) b->setAutoDefault(false);
    connect(cmdBotao[0], &QPushButton::clicked, this, &frmUnidLinear::Ok);
    connect(cmdBotao[1], &QPushButton::clicked, this, &frmUnidLinear::Cancela);
    resize(560, 360);
}

void frmUnidLinear::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Activa();
}

void frmUnidLinear::Activa()
{
    // Cleared at the start, so that closing the dialog in any way other than a successful Ok
    // counts as not accepted.
    bOk = false;
    setWindowTitle(Titulo);
    lblUnidade->setText(DescUnidade);
    lblUnidadeLinear->setText(DescUnidadeLinear);
    EcrValor[0]->setValor(vQtElementos);
    EcrValor[1]->setValor(DimensaoX.toDouble());
    EcrValor[2]->setValor(DimensaoY.toDouble());
    EcrValor[3]->setValor(DimensaoZ.toDouble());
    lblTitulo->setText(Titulo);
    // Type 1 reads as n x ( a ), type 2 as n x ( a x b ) and type 3 as n x ( a x b x c ). Any
    // other type leaves signs and visibility as they were.
    if (TipoUnidLinear >= 1 && TipoUnidLinear <= 3) {
        lblSP[1]->setText(TipoUnidLinear == 1 ? QStringLiteral(")") : QStringLiteral("x"));
        lblSP[2]->setText(TipoUnidLinear == 2 ? QStringLiteral(")") : QStringLiteral("x"));
        EcrValor[2]->setVisible(TipoUnidLinear > 1);
        lblSP[2]->setVisible(TipoUnidLinear > 1);
        EcrValor[3]->setVisible(TipoUnidLinear > 2);
        lblSP[3]->setVisible(TipoUnidLinear > 2);
    }
    // The columns are rebuilt on each activation because a title depends on the linear unit and
    // the visibility on the type.
    GridEX1->LimpaColunas();
    const QString q = config::configBase().QuantidadeFormato;
    const struct { const char* campo; QString titulo; QString desc; QString prefixo; int tipo; } cols[4] = {
        {"NumElemProduto", QStringLiteral("Qt. ") + DescUnidadeLinear, QStringLiteral("Quantidade de ") + DescUnidadeLinear,
         QStringLiteral("Nº Elementos :"), 0},
        {"DimXProduto", QStringLiteral("Med.1"), QStringLiteral("Medida 1 do Elemento"), QStringLiteral("Med.1:"), 1},
        {"DimYProduto", QStringLiteral("Med.2"), QStringLiteral("Medida 2 do Elemento"), QStringLiteral("Med.2:"), 2},
        {"DimZProduto", QStringLiteral("Med.3"), QStringLiteral("Medida 3 do Elemento"), QStringLiteral("Med.3:"), 3}};
    for (const auto& c : cols) {
        widgets::ColunaGrelha& g = GridEX1->AdicionaColuna(QString::fromLatin1(c.campo));
        g.Titulo = c.titulo;
        g.Descricao = c.desc;
        g.PrefixoGrupo = c.prefixo;
        g.TextoNulo = c.tipo > 0 ? QStringLiteral("N/D") : QString();
        // The element count is always shown and a measure only from its own type upwards: with
        // type 2, Med.2 passes (2 > 1) and Med.3 does not (2 > 2).
        g.Visivel = c.tipo == 0 || TipoUnidLinear > c.tipo - 1;
        g.Largura = 1200;
        g.Formato = q;
        g.AlinhamentoDados = 1; // centred
        g.AlinhamentoTitulo = 1;
    }
    GridEX1->Definicoes().ChavesGrupo.clear();
    GridEX1->Definicoes().ChavesOrdenacao = {{1, -1}};
    // Without a connection no pieces are loaded, and the measures can still be typed by hand.
    if (AdoCn)
        GridEX1->setLinhas(AdoCn->OpenRecordset(QStringLiteral("SELECT NumElemProduto, DimXProduto, DimYProduto, DimZProduto "
                                                               " FROM ProdutoLinear  WHERE IdProduto = ? ORDER BY IdProdLin"),
                                                {ProdutoID}));
    GridEX1->Aplica();
    GridEX1->MovePrimeira();
    // Has to follow the visibility changes above, since the placing skips hidden fields.
    ajusta();
    EcrValor[0]->setFocus();
    EcrValor[0]->selectAll();
}

// Ignores rows that have no data row behind them and pieces whose first measure is missing or not
// positive. The number of elements is left alone and gets the focus, as it is the one value the
// piece does not supply.
void frmUnidLinear::CopiaPeca(int linha)
{
    if (linha < 0 || GridEX1->LinhaDados(linha) < 0) return;
    const auto medida = [&](const char* c) { return DV2004RotinasBase::TextoParaMoeda(GridEX1->ValorCelula(linha, QString::fromLatin1(c)).toString()); };
    const Currency x = medida("DimXProduto"), y = medida("DimYProduto"), z = medida("DimZProduto");
    if (x <= Currency()) return;
    EcrValor[1]->setValor(x.toDouble());
    EcrValor[2]->setValor(y.toDouble());
    EcrValor[3]->setValor(z.toDouble());
    EcrValor[0]->setFocus();
}

// On a refusal the message is shown, the dialog stays open and the public members keep their
// values. On success the dimensions handed back are those returned by the calculation, not the
// field texts.
void frmUnidLinear::Ok()
{
    MedidasLineares m;
    m.TipoUnidLinear = TipoUnidLinear;
    m.Elementos = EcrValor[0]->Valor();
    m.DimensaoX = EcrValor[1]->Valor();
    m.DimensaoY = EcrValor[2]->Valor();
    m.DimensaoZ = EcrValor[3]->Valor();
    const auto q = m.Calcula();
    if (!q) {
        bOk = false;
        DV2004RotinasBase::MostraInfo(q.resultado().texto(), QStringLiteral("Dorvamelix"), 4, 0, -1, -1);
        return;
    }
    bOk = true;
    vQtTotal = q->QtTotal.toDouble();
    vQtElementos = m.Elementos;
    DimensaoX = q->X;
    DimensaoY = q->Y;
    DimensaoZ = q->Z;
    accept();
}

void frmUnidLinear::Cancela()
{
    bOk = false;
    reject();
}

void frmUnidLinear::keyPressEvent(QKeyEvent* e)
{
    // Escape goes through Cancela so that bOk is cleared as with the button.
    if (e->key() == Qt::Key_Escape) {
        Cancela();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return; // never the default button
    QDialog::keyPressEvent(e);
}

// Watches the four fields for Enter and the grid's viewport for mouse moves. Returning true keeps
// Enter from reaching the field; mouse moves are only observed and passed on.
bool frmUnidLinear::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild(); // Enter moves on, as Tab
            return true;
        }
    } else if (e->type() == QEvent::MouseMove) {
        const bool grelha = o == GridEX1->viewport();
        lblMsg->setText(grelha ? QStringLiteral("«Duplo click» para copiar medidas...") : QString());
    }
    return QDialog::eventFilter(o, e);
}

void frmUnidLinear::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    ajusta();
}

// The measures line centred: the fields and their signs, then the unit.
void frmUnidLinear::ajusta()
{
    const int m = 8, w = width(), h = height();
    lblTitulo->setGeometry(m, m, w - 2 * m, 24);
    lblUnidadeLinear->setGeometry(m, m + 26, w - 2 * m, 20);
    const int campo = 90, sinal = 26, alt = 28;
    // The type is held between 1 and 3 and the element count adds one field. Type 2 gives 3 fields
    // and a line of 3 * 90 + 3 * 26 + 60 = 408, which starts at x 76 in a window 560 wide.
    int n = 1 + std::max<int>(1, std::min<int>(3, TipoUnidLinear));
    const int total = n * campo + n * sinal + 60;
    int x = std::max(m, (w - total) / 2);
    const int y = m + 50;
    for (int i = 0; i < 4; ++i) {
        // isVisibleTo also answers true before the dialog itself is on screen, so the line can be
        // laid out ahead of the first showing.
        if (!EcrValor[size_t(i)]->isVisibleTo(this)) continue;
        EcrValor[size_t(i)]->setGeometry(x, y, campo, alt);
        x += campo;
        lblSP[size_t(i)]->setGeometry(x, y, sinal, alt);
        x += sinal;
    }
    lblUnidade->setGeometry(x, y, std::max(40, w - x - m), alt);
    const int bot = 40;
    // The grid takes the height left between the measures line and the hint, but never less than
    // 40; at 560 by 360 that is 190.
    GridEX1->setGeometry(m, y + alt + 8, w - 2 * m, std::max(40, h - (y + alt + 8) - bot - 2 * m - 20));
    lblMsg->setGeometry(m, h - bot - m - 20, w - 2 * m, 18);
    cmdBotao[1]->setGeometry(w - m - 110, h - m - bot, 110, bot);
    cmdBotao[0]->setGeometry(w - 2 * m - 220, h - m - bot, 110, bot);
}
