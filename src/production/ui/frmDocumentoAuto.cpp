/*
 * Records the material consumed or produced by one phase of a production order, as a document
 * edited in a grid. Carrega sets up the connection, the document type and the columns, then
 * IniciaDocumentoFase checks the phase, fills the header and proposes the lines. The lines live in
 * mLinhas; the grid reads them by callbacks, and floating editors write back through
 * GuardaCelulaEditada. Any change to an amount takes the line out of the totals first and then
 * values it again. Saving goes through ValidarGravarDocumento, which checks, and
 * GravarDocumentoProducao, which hands everything to GravadorDocProducao and prints afterwards.
 */
#include "production/ui/frmDocumentoAuto.h"

#include "base/RepeteConflito.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "db/CausaLigacao.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Relogio.h"
#include "platform/Val.h"
#include "pos/ui/frmRecolha.h"
#include "print/RotinasImpressao.h"
#include "production/GravadorDocProducao.h"
#include "production/clsPostoRecolha.h"
#include "production/ui/CampoValor.h"
#include "production/ui/frmUnidLinear.h"
#include "users/cls2004UserFact.h"
#include "widgets/FonteGrelha.h"
#include "widgets/GrelhaDV.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004VerColunas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using RotinasPosto::MostraMsgBox;

namespace {

const QString kTitulo = QStringLiteral("Registo de Documentos ");

// A credit figure that did not read, in the error dialog: the number the connection was left
// with (3704, closed, when there is none) and the engine's words go to the log.
void mostraFalhaCredito(const clsCredito& c, const platform::Resultado& r)
{
    DV2004RotinasBase::MostraErroDe(r.texto(), c.AdoCn() ? c.AdoCn()->lastErrorNumber() : 3704, r);
}

// The grid's columns: key, caption, description, width (twips), alignment (0 left, 1 right,
// 2 centre, -1 the grid's), format code (Q quantity, P percent, M1 prices, M2 sales values),
// shown, entry mark.
struct DefColuna {
    const char* chave;
    const char* titulo;
    const char* descricao;
    int largura;
    int alinhamento;
    const char* formato;
    bool visivel;
    int marca;
};
// Entry i - 1 describes column i of the lines table, so the order here must match the column
// constants (cRef, cQuant and the rest). Moving an entry would make the grid show and edit another
// column's cells. Table columns above 37 hold data that the grid does not show.
const DefColuna kColunas[37] = {
    {"RefProduto", "Referência", "Referência do Produto", 1800, 0, "", true, 1},
    {"DESProduto", "Designação", "Descrição do Produto/Comentário", 4200, -1, "", true, 1},
    {"QtBase", "Qt", "Quantidade Base de Produto", 1600, 1, "Q", true, 0},
    {"QuantLinhaDoc", "Qt.Mov.", "Quantidade a Movimentar de Produto", 1600, 1, "Q", true, 2},
    {"SEL", "Selecionar", "", 1000, 2, "", true, 0}, // wide enough for its title whole
    {"DimXLinhaDoc", "Dimensão", "Comprimento do Elemento", 950, 1, "Q", false, 0},
    {"NumElemLinhaDoc", "Nº Elem.", "Nº de Elementos", 950, 1, "Q", false, 0},
    {"DescElemLinhaDoc", "Desc.Unid. Lin.", "Descrição da Unidade Linear", 1200, -1, "", false, 0},
    {"Dimensão Y", "Dim_Y", "Dimensão Y", 1000, 1, "Q", false, 0},
    {"Dimensão Z", "Dim_Z", "Dimensão Z", 1000, 1, "Q", false, 0},
    {"QtRealLinhaDoc", "QtReal", "Qt.Real", 950, 1, "Q", false, 0},
    {"FactorLinhaDoc", "Factor", "Factor", 950, 1, "#,##0.00000", false, 0},
    {"QuantGastaLinhaDoc", "Qt.Já Proc.", "Quantidade já processada nesta linha", 1000, 1, "Q", false, 0},
    {"UnidLinhaDoc", "Unidade", "Descrição da Unidade do Produto", 1500, 2, "", false, 1},
    {"PVPLinhaDoc", "Pr.Unitário", "Preço Unitário na Linha", 1700, 1, "M1", true, 1},
    {"Desc1LinhaDoc", "D1", "1º Desconto (%)", 450, 1, "P", false, 1},
    {"ValDesc1LinhaDoc", "V.Desc 1", "Valor Desconto 1", 1700, 1, "M1", false, 0},
    {"Desc2LinhaDoc", "D2", "2º Desconto (%)", 450, 1, "P", false, 1},
    {"ValDesc2LinhaDoc", "V.Desc 2", "Valor Desconto 2", 1700, 1, "M1", false, 0},
    {"ComiLinhaDoc", "COMI", "Comissão", 450, 1, "P", false, 1},
    {"IVALinhaDoc", "% IVA", "Taxa de IVA na Linha", 520, 1, "#0", false, 0},
    {"IVALIncLinhaDoc", "IVA", "IVA Incluído no Preço (S/N)", 450, 2, "", false, 0},
    {"IliquidoLinhaDoc", "Iliquido", "Valor Iliquido na Linha", 1400, 1, "M2", false, 2},
    {"LiquidoLinhaDoc", "Liquido", "Valor Liquido na Linha", 1000, 2, "M2", false, 0},
    {"tipocalunilinhadoc", "TipoCalUniLinhaDoc", "TipoCalUniLinhaDoc", 800, -1, "", false, 0},
    {"FoiResLinhaDoc", "Res", "Qt. Foi Reservada (S/N)", 450, 2, "", false, 1},
    {"DtLimiteEncLinhaDoc", "Dt.Entrega", "Data Prevista da Entrega da Encomenda", 1200, 2, "dd-MM-yyyy", false, 0},
    {"LinProcOrigem", "PO", "Linha Processou outro(s) Documento(s) (S/N)", 500, 0, "", false, 0},
    {"QtProcOrigem", "Qt.Proc.", "Qt. Processada em outros Documentos", 1000, 1, "Q", false, 0},
    {"DescDocOrigem", "Doc.Proc.", "Documento que foi Processado", 1500, -1, "", false, 0},
    {"NumLinhaDoc", "NºLinha", "Nº da Linha no Documento", 800, 2, "", false, 0},
    {"ArmLinhaDoc", "Armazem", "Código do Armazem a Movimentar", 1500, 2, "", false, 0},
    {"VolLinhaDoc", "Volume", "Identificaçao do Volume", 400, 2, "", false, 1},
    {"CCustoLinhaDoc", "C.Custo", "Código do Centro de Custo", 800, 2, "", false, 0},
    {"ObsLinhaDoc", "Observações", "Observações do Movimento", 1500, 0, "", false, 0},
    {"OrdLinhaDoc", "Ord", "", 0, 2, "", false, 0},
    {"UserLinhaDoc", "Uti.", "Utilizador do Movimento", 800, 2, "", false, 0},
};

// Takes a column number from 1 to 37 and does not check it; 1 gives RefProduto. Callers that start
// from a grid index add 1 first.
QString chaveColuna(int c) { return QString::fromUtf8(kColunas[c - 1].chave); }

// The map is built once, at the first call. Column numbers start at 1, so 0 can mean an unknown
// key. The match respects upper and lower case.
int colunaDaChave(const QString& chave)
{
    static const std::map<QString, int> m = [] {
        std::map<QString, int> r;
        for (int i = 0; i < 37; ++i) r[QString::fromUtf8(kColunas[i].chave)] = i + 1;
        return r;
    }();
    const auto i = m.find(chave);
    return i == m.end() ? 0 : i->second;
}

// Null and invalid values both become an empty text, so callers need no test of their own.
QString texto(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

// Price and quantity cells of a product line without a positive price or quantity: dark red.
class DelegadoErro : public QStyledItemDelegate {
public:
    // Gets the grid's row counted from 0; while it is not set, cells are painted as usual.
    std::function<bool(int)> erro;
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model and would undo the colours if it came last.
    // HighlightedText is set too, so the text stays white on a selected row.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        if (erro && erro(i.row())) {
            o->backgroundBrush = QColor(128, 0, 0);
            o->palette.setColor(QPalette::Text, Qt::white);
            o->palette.setColor(QPalette::HighlightedText, Qt::white);
        }
    }
};

} // namespace

// Only builds the widgets. The caller then sets the fields that Carrega reads, such as
// TipoMovimento, OrdemFaseID and mClsConf, and calls Carrega.
frmDocumentoAuto::frmDocumentoAuto(QWidget* parent, db::Connection* cn) : QDialog(parent), AdoCn(cn)
{
    constroiEcra();
}

frmDocumentoAuto::~frmDocumentoAuto()
{
    // The close step: the linear-unit dialog, then the screen's own connection.
    mFrmUnidLinear.reset();
    // The grid asks the lines table for its rows until it goes: before the table does.
    hide();
    // Takes the grid and its editors with it, as they are children of this frame. The pointer is
    // then cleared so that releLinhas does nothing from here on.
    delete FrDados;
    GridLinhasDoc = nullptr;
    // A connection handed in by the caller is left open; only the one opened by Carrega is closed.
    if (propria_) propria_->Close();
}

// ---- lines table ----------------------------------------------------------------------------

QVariant& frmDocumentoAuto::L(int coluna, int linha) { return mLinhas.at(size_t(linha)).at(size_t(coluna)); }
// The column comes first and the row second, both counted from 1. A row outside the table throws
// from at(), so code that is not sure of its row reads through Celula instead.
const QVariant& frmDocumentoAuto::L(int coluna, int linha) const { return mLinhas.at(size_t(linha)).at(size_t(coluna)); }

// Out of range gives an invalid value rather than an exception. Texto turns that into an empty
// text and N into 0, so a row that no longer exists reads as an empty one.
QVariant frmDocumentoAuto::Celula(int coluna, int linha) const
{
    if (linha < 1 || linha >= int(mLinhas.size()) || coluna < 1 || coluna > NumColunas) return {};
    return L(coluna, linha);
}

QString frmDocumentoAuto::Texto(int coluna, int linha) const { return texto(Celula(coluna, linha)); }

Currency frmDocumentoAuto::Moeda(int coluna, int linha) const { return DV2004RotinasBase::TextoParaMoeda(Texto(coluna, linha)); }

// Flags are stored as cell values and tested through this, so an untouched cell must count as 0.
double frmDocumentoAuto::N(int coluna, int linha) const { return platform::Val(Texto(coluna, linha)); }

// A line counts as used with a product or with a description alone, which is how comment lines are
// kept.
bool frmDocumentoAuto::linhaUsada(int r) const { return N(cIdProduto, r) > 0 || !Texto(cDes, r).isEmpty(); }

// Grows or shrinks the table to `linhas` rows, keeping the rows it keeps; new rows are empty texts.
void frmDocumentoAuto::redimensiona(int linhas)
{
    // Slot 0 is padding, hence the extra element and the start at 1. Growing from 20 to 25 rows
    // takes the size from 21 to 26 and fills rows 21 to 25 with empty texts.
    const size_t antes = mLinhas.size();
    mLinhas.resize(size_t(linhas) + 1);
    for (size_t r = std::max<size_t>(antes, 1); r < mLinhas.size(); ++r) mLinhas[r].fill(QString());
}

// The line number is kept, because it belongs to the position and not to the content.
void frmDocumentoAuto::limpaLinha(int r, const QVariant& valor)
{
    for (int c = 1; c <= NumColunas; ++c)
        if (c != cNumLinha) L(c, r) = valor;
}

void frmDocumentoAuto::releLinhas()
{
    // The destructor clears this pointer before the object is gone, so a late call ends here.
    if (!GridLinhasDoc) return;
    GridLinhasDoc->Refresca();
    GridLinhasDoc->viewport()->update();
}

// ---- building the screen --------------------------------------------------------------------

void frmDocumentoAuto::constroiEcra()
{
    setWindowTitle(QStringLiteral("KRAVELO"));
    TBar = new QToolBar(this);
    const struct { const char* chave; const char* texto; } barra[] = {
        {"GRAVAR", "Gravar"}, {"COLUNAS", "Colunas"}, {"COMBO", ""}, {"LAYOUT", "Guardar Vista"}, {"HELP", "Ajuda"}, {"SAIR", "Fechar"}};
    for (const auto& b : barra) {
        const QString chave = QString::fromLatin1(b.chave);
        // The view list takes its place among the buttons here. It gets no entry in BotaoBarra, so
        // code looking up COMBO there would not find it.
        if (chave == u"COMBO") {
            cbViews = new QComboBox(TBar);
            cbViews->setMinimumWidth(160);
            TBar->addWidget(cbViews);
            continue;
        }
        auto* t = new QToolButton(TBar);
        t->setText(QString::fromUtf8(b.texto));
        t->setObjectName(chave);
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(t, &QToolButton::clicked, this, [this, chave] { ComandoBarra(chave); });
        TBar->addWidget(t);
        BotaoBarra[chave] = t;
    }
    // The columns are rebuilt only if the chosen view loaded and is active; otherwise the grid
    // keeps what it shows.
    connect(cbViews, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (mViewGrelha.SetLayout(cbViews->itemData(i).toInt()) && mViewGrelha.Activa) ConfiguraColunasGrelha();
    });

    FrDados = new QFrame(this);
    lblTitulo = new QLabel(QStringLiteral("Documentos Produção"), FrDados);
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    lblTitulo->setFont(negrito);

    EcrTabCliArt = new QTabWidget(FrDados);
    auto* frOrdem = new QFrame;
    EcrTabCliArt->addTab(frOrdem, QStringLiteral("&Ordem de Produção"));
    EcrTabLocal = new QTabWidget(FrDados);
    auto* frFase = new QFrame;
    EcrTabLocal->addTab(frFase, QStringLiteral("&Fase"));
    const struct { int indice; const char* texto; QFrame* dono; } rotulos[] = {
        {4, "DESIGNAÇÃO", frOrdem}, {1, "CODIGO", frOrdem}, {3, "NÚMERO SEQUÊNCIAL", frOrdem}, {2, "CODIGO ORDEM REF", frOrdem},
        {0, "SUB ORDEM", frOrdem}, {11, "DESIGNAÇÃO ", frFase}, {10, "CODIGO", frFase}};
    // The label numbers leave a gap: 0 to 4 belong to the order tab, 10 and 11 to the phase tab.
    // CarregaCabecalhoDocumento and AjustaDimensoesEcra use the same numbers.
    for (const auto& r : rotulos) {
        lbl[size_t(r.indice)] = new QLabel(QString::fromUtf8(r.texto), r.dono);
        lbl[size_t(r.indice)]->setFrameShape(QFrame::StyledPanel);
    }
    DataMov = new QDateEdit(frFase);
    DataMov->setCalendarPopup(true);
    DataMov->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    auto* lData = new QLabel(QStringLiteral(" Data Movimento"), frFase);
    lData->setObjectName(QStringLiteral("lblDataMov"));

    FrGrid = new QFrame(FrDados);
    GridLinhasDoc = new widgets::GrelhaDV(FrGrid);
    GridLinhasDoc->EdicaoExterna = true;
    GridLinhasDoc->setEcraTactil(false);
    // Keys pressed in the grid reach eventFilter first, which passes them to teclaGrelha before
    // the grid acts on them.
    GridLinhasDoc->installEventFilter(this);
    lblMsg = new QLabel(FrGrid);
    frBotoes = new QFrame(FrGrid);
    Barra = new QProgressBar(frBotoes);
    Barra->hide();
    chkImp = new QCheckBox(QStringLiteral("IMPRIMIR"), frBotoes);
    // The third state ("as the type says") is only shown: one touch prints or does not.
    chkImp->setTristate(false);
    connect(chkImp, &QCheckBox::clicked, this, [this] {
        chkImp->setTristate(false); // once touched, prints or does not
        ChkImp_Click();
    });
    // These four positions are the ones filled here, so code that walks the buttons must name
    // them, as AjustaDimensoesEcra does.
    const struct { int i; const char* texto; } botoes[] = {
        {0, "&GRAVAR/FECHAR"}, {4, "&GRAVAR ( F9 )"}, {5, "Seleccionar Tudo"}, {6, "Abandonar"}};
    for (const auto& b : botoes) {
        auto* p = new QPushButton(QString::fromUtf8(b.texto), frBotoes);
        // Inside a dialog Qt would otherwise make a button the default, and Enter meant for a cell
        // could start a save.
        p->setAutoDefault(false);
        p->setDefault(false);
        const int i = b.i;
        connect(p, &QPushButton::clicked, this, [this, i] { PressBotao(i); });
        Botao[size_t(i)] = p;
    }

    // The unbound grid: its rows are the lines table's.
    auto fonte = std::make_unique<widgets::FonteLivre>();
    for (int c = 1; c <= 37; ++c) fonte->campos << chaveColuna(c);
    // Asked again at each refresh, so a change of mNumLinhas shows once releLinhas runs.
    fonte->contagem = [this] { return mNumLinhas; };
    // The grid counts its rows from 0 and the table from 1. A row beyond the table or an unknown
    // key gives an empty cell.
    fonte->le = [this](int i, const QString& campo) -> QVariant {
        const int c = colunaDaChave(campo), r = i + 1;
        if (r >= int(mLinhas.size()) || c < 1) return {};
        // The number is taken from the position, not from the stored cell, so it stays in sequence
        // after an insert, a delete or a sort.
        if (c == cNumLinha) return r;
        return L(c, r);
    };
    GridLinhasDoc->setFonte(std::move(fonte));
    // The first match decides: a stock error beats a line that processed another document, and
    // both beat the banding. The colours hold red in the lowest byte.
    GridLinhasDoc->EstiloLinha = [this](const db::Recordset& rs, quint32& fundo, quint32& letra) {
        const int r = int(platform::Val(rs.Text(QStringLiteral("NumLinhaDoc"))));
        if (r < 1 || r >= int(mLinhas.size())) return false;
        if (N(cErroStock, r) != 0) {
            fundo = 0x00000080u; // RGB 128, 0, 0
            letra = 0x00FFFFFFu;
            return true;
        }
        if (N(cLinProc, r) != 0) {
            fundo = 0x00D8D8D8u;
            letra = 0x00000000u;
            return true;
        }
        // Shades every second block of as many rows as the document type gives. With 10, rows 1 to
        // 10 stay plain, 11 to 20 are tinted, and 21 to 30 are plain again.
        const int n = mNumeracao.NumLinhas();
        if (n > 0 && ((r - 1) / n) % 2 == 1) {
            fundo = 0x0080FFFFu; // RGB 255, 255, 128
            letra = 0x00000000u;
            return true;
        }
        return false;
    };
    // setItemDelegateForColumn does not take ownership, so the delegate gets the grid as parent to
    // live as long as it does.
    auto* erro = new DelegadoErro(GridLinhasDoc);
    // Rows already coloured as a whole are left out. Both columns share the test, so a product
    // with quantity 5 and price 0 turns both of its cells dark red.
    erro->erro = [this](int linha) {
        const int r = linha + 1;
        return r < int(mLinhas.size()) && N(cErroStock, r) == 0 && N(cLinProc, r) == 0 && N(cIdProduto, r) > 0
               && (M(cPvp, r) <= Currency() || M(cQuant, r) <= Currency());
    };
    GridLinhasDoc->setItemDelegateForColumn(cQuant - 1, erro);
    GridLinhasDoc->setItemDelegateForColumn(cPvp - 1, erro);
    // The value is loaded before the editor is placed: loading sets mLinhaActual, and
    // ColunaEditavel judges by that row.
    connect(GridLinhasDoc, &widgets::GrelhaDV::EdicaoCelula, this, [this](int c, QRect r, bool mostrar) {
        if (mostrar) CarregaEditorCelula(c);
        ColocaEditorCelula(c, r, mostrar);
    });
    // A save key touched with a cell's editor open takes the value as Enter would.
    GridLinhasDoc->AceitaEdicao = [this](int c) {
        // False keeps the edit open and so stops the save; that happens when the reference typed
        // does not pass. With no editor showing there is nothing to take.
        QWidget* e = Editor(c);
        if (!e || !e->isVisible()) return true;
        if (c == cRef && !ValidaReferenciaProduto()) return false;
        fechaEditor(c, true);
        return true;
    };
    connect(GridLinhasDoc, &widgets::GrelhaDV::CabecalhoColunaClick, this, [this](int) {
        if (MostraMsgBox(QStringLiteral("Ordenar Linhas do Documento por Referência.") + QChar(13) + QStringLiteral("(ATENÇÃO: Esta operação NÃO pode ser ANULADA)"),
                         33, kTitulo)
            != 1)
            return;
        OrdenaLinhasDocumento(1);
        releLinhas();
    });
    // The first cell to become current has no predecessor and is skipped. The cell just left is
    // passed on with row and column counted from 1.
    connect(GridLinhasDoc->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& anterior) {
                if (!anterior.isValid() || actual == anterior) return;
                celulaDeixada(anterior.row() + 1, anterior.column() + 1);
            });

    // The line editors, hidden over the grid until a cell is edited.
    EditComboRef = new QLineEdit(GridLinhasDoc);
    EditTxtDes = new QLineEdit(GridLinhasDoc);
    EditSel = new QCheckBox(GridLinhasDoc);
    EditData = new QDateEdit(GridLinhasDoc);
    EditData->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    editores_[cRef] = EditComboRef;
    editores_[cDes] = EditTxtDes;
    editores_[cSel] = EditSel;
    editores_[cDtLimite] = EditData;
    // These are plain text editors, and CarregaEditorCelula and GuardaCelulaEditada cast them to
    // QLineEdit.
    for (int c : {cUnid, cArm, cVol, cObs}) editores_[c] = new QLineEdit(GridLinhasDoc);
    // Code elsewhere casts the editors of these columns to CampoValor without a test, so a column
    // taken out of this list must also go from those places.
    for (int c : {cQuant, cPvp, cDesc1, cValDesc1, cDesc2, cValDesc2, cComi, cIva, cIliquido, cLiquido, cNumLinha}) {
        auto* v = new CampoValor(GridLinhasDoc);
        v->setAlignment(Qt::AlignRight);
        editores_[c] = v;
        // textEdited comes only from typing, not from setText, so loading a value with setValor
        // leaves mCampoAlterado alone. Code that sets a value on the operator's behalf must raise
        // the flag itself.
        connect(v, &QLineEdit::textEdited, this, [this] {
            mCampoAlterado = true;
            MarcaDocumentoAlterado();
        });
    }
    for (auto& [c, e] : editores_) {
        e->hide();
        e->installEventFilter(this);
        // Amount editors already got their own connection above; this gives the plain text editors
        // the mark for a changed document. The tick and the date are no QLineEdit and get none
        // here.
        if (auto* t = qobject_cast<QLineEdit*>(e); t && !dynamic_cast<CampoValor*>(e))
            connect(t, &QLineEdit::textEdited, this, [this] { MarcaDocumentoAlterado(); });
    }
    resize(806, 467); // 12100 by 7000 twips
}

// Null for a column without an editor, such as cQtBase, and callers test for that.
QWidget* frmDocumentoAuto::Editor(int coluna) const
{
    const auto i = editores_.find(coluna);
    return i == editores_.end() ? nullptr : i->second;
}

// ---- opening --------------------------------------------------------------------------------

void frmDocumentoAuto::Carrega()
{
    mCarregando = true;
    mMoeda.CarregaInfo(config::empresa().MoedaBase, 0);
    // No mode has this value, so the later DefinirModoEcra(0) is not taken for a repeat and sets
    // up the buttons.
    mModoEcra = -1;
    myHeightForm = 7000;
    myWidthForm = 12100;
    mTituloModo = QStringLiteral("Recolha  de Documentos");
    mDatas.setReferencia(frmRecolha::DataTrabalho());
    if (!AdoCn) {
        propria_ = std::make_unique<db::Connection>();
        const auto& v = DV2004RotinasBase::Valores();
        propria_->ConnectionTimeout = v.TempoLigacao;
        propria_->CommandTimeout = v.TempoComando;
        propria_->Open(v.LigacaoPrincipal);
        AdoCn = propria_.get();
    }
    // Every helper object works on the one connection chosen above, so this must come after it and
    // before the first load.
    mNumeracaoDoc.setAdoNum(AdoCn);
    mNumeracaoDoc.setCodigoUtilizador(users::userFact().CODIGO);
    mNumeracao.setAdoNum(AdoCn);
    mNumeracao.setCodigoUtilizador(users::userFact().CODIGO);
    mCredito.setAdoCn(AdoCn);
    mProduto.setAdoCn(AdoCn);
    mMoeda.mAdoCn = AdoCn;
    // The starting number of rows; CarregaTipoDocumento and PropoeLinhasFase raise it where more
    // are needed.
    mNumLinhas = 20;
    mGrelhaPronta = false;
    mLinhas.clear();
    redimensiona(mNumLinhas);
    ConfiguraBarraFerramentas();
    FormataCamposLinha();
    ConfiguraTipoMovimento();
    mIdTipoDocCarregado = 0;
    // The view is set up before the document type is known. If it finds no layout to open, the
    // standard columns are built at once.
    mViewGrelha = widgets::cls2004ViewGrelha();
    mViewGrelha.setIdForm(28047);
    mViewGrelha.LocalUser = QStringLiteral("MAT");
    mViewGrelha.ConfImp = false;
    mViewGrelha.DefValue = true;
    mViewGrelha.grelha = GridLinhasDoc;
    mViewGrelha.Combo = cbViews;
    mViewGrelha.AdoCn = AdoCn;
    if (!mViewGrelha.OpenLayoutForm()) ConfiguraColunasGrelha();
    const config::ConfigBase& c = config::configBase();
    // 0 is consumption and takes the code in DocOutQt; 1 is output and takes DocInQt. The caption,
    // the document type and the print model all follow from this choice.
    if (TipoMovimento == 0) {
        setWindowTitle(QStringLiteral("Consumo de Material (") + c.DocOutQt + u')');
        (void)mNumeracaoDoc.CarregaDocumento(0, c.DocOutQt); // not loaded, the phase's own load below says why
        if (mClsConf) mModeloImpressao = mClsConf->DocSaidaModelo;
    } else if (TipoMovimento == 1) {
        setWindowTitle(QStringLiteral("Material Produzido (") + c.DocInQt + u')');
        (void)mNumeracaoDoc.CarregaDocumento(0, c.DocInQt);
        if (mClsConf) mModeloImpressao = mClsConf->DocEntradaModelo;
    }
    mIdTipoDoc = mNumeracaoDoc.IdTipoDoc();
    IniciaDocumentoFase(mIdTipoDoc, OrdemFaseID);
    mFaseValida = true;
    mCarregando = false;
    AjustaDimensoesEcra();
}

void frmDocumentoAuto::ConfiguraBarraFerramentas()
{
    // Only a supervisor may change columns or views; the buttons stay visible to others but do
    // nothing.
    const bool sup = users::userFact().Supervisor;
    BotaoBarra[QStringLiteral("COLUNAS")]->setEnabled(sup);
    BotaoBarra[QStringLiteral("LAYOUT")]->setEnabled(sup);
    cbViews->setEnabled(sup);
    mProduto.Recolha = 4; // the plain lookups
    DataMov->setDate(frmRecolha::DataTrabalho());
}

void frmDocumentoAuto::ConfiguraTipoMovimento()
{
    mSelTodas = true;
    // The key names what the next touch does. The lines are proposed ticked, so it starts by
    // offering to clear them.
    Botao[5]->setText(QStringLiteral("ANULA SEL"));
    Botao[5]->setToolTip(QStringLiteral("Anula selecção "));
    const int imp = mClsConf ? mClsConf->ImprimirDoc : 0;
    // A setting other than 0 or 1 shows the third state. ChkImp_Click leaves the caption alone for
    // it, and GravarDocumentoProducao prints only when the box is fully checked.
    chkImp->setCheckState(imp == 1 ? Qt::Checked : imp == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    ChkImp_Click();
    if (TipoMovimento == 0) {
        lblTitulo->setText(QStringLiteral(" REGISTO DOS CONSUMOS NA PRODUÇÃO"));
        Botao[0]->setText(QStringLiteral("Gravar/Fechar"));
    } else if (TipoMovimento == 1) {
        lblTitulo->setText(QStringLiteral(" REGISTO DE MATERIAL PRODUZIDO"));
        Botao[0]->setText(QStringLiteral("Gravar e Concluir"));
    }
    EcrTabCliArt->setCurrentIndex(0);
    EcrTabLocal->setCurrentIndex(0);
    AplicaDatasDocumento();
    mTabelaEntidade = QStringLiteral("Ordem de Produção");
    if (config::configBase().TemArmazens) mControlaAlteracoes = false;
    mProduto.TemArmazems = config::configBase().TemArmazens;
    DefinirModoEcra(0);
}

void frmDocumentoAuto::ChkImp_Click()
{
    if (chkImp->checkState() == Qt::Unchecked) {
        chkImp->setText(QStringLiteral("N/Imprime"));
        chkImp->setToolTip(QStringLiteral("Não imprime o documento"));
    } else if (chkImp->checkState() == Qt::Checked) {
        chkImp->setText(QStringLiteral("Imprime"));
        chkImp->setToolTip(QStringLiteral("Imprime o documento"));
    }
}

void frmDocumentoAuto::AplicaDatasDocumento()
{
    // A date with an invalid time becomes midnight of that day in Qt, so the header holds whole
    // days.
    mDadosDoc.setDtEmissao(QDateTime(mDatas.Emissao(), QTime()));
    mDadosDoc.setDtFimDoc(mDatas.Emissao().toString(QStringLiteral("dd-MM-yyyy")));
    mDadosDoc.setCargaData(QDateTime(mDatas.Carga(), QTime()));
    mDadosDoc.setDescargaData(QDateTime(mDatas.Descarga(), QTime()));
    mDadosDoc.setCargaHora(QString::number(int(mDatas.CargaHoras())));
    mDadosDoc.setDescargaHora(QString::number(int(mDatas.DescargaHoras())));
    FrDados->setVisible(true);
}

void frmDocumentoAuto::IniciaDocumentoFase(qint32 idTipo, qint32 idFase)
{
    Recusada = false;
    // The check also reads the order into mAdoRs, which RecarregaDocumentoFase needs, so it must
    // come first. On a refusal the message shown is the one it left in mErroFase.
    if (VerificaEstadoOrdemFase(idTipo, idFase)) {
        CarregaTipoDocumento(mIdTipoDoc);
        RecarregaDocumentoFase();
        return;
    }
    Recusada = true;
    DV2004RotinasBase::MostraInfo(mErroFase, windowTitle(), 1, 0, -1, -1);
}

void frmDocumentoAuto::CarregaTipoDocumento(qint32 id)
{
    // The same type again keeps its columns and product settings, and only the rows are emptied.
    if (id == mIdTipoDocCarregado) {
        mLinhas.clear();
        redimensiona(mNumLinhas);
    } else if (mNumeracao.CarregaDocumento(id, QString()).ok()) {
        // The table only grows here: a type with 15 lines leaves the 20 rows as they are, one with
        // 30 raises them to 30.
        if (mNumLinhas < mNumeracao.NumLinhas()) mNumLinhas = mNumeracao.NumLinhas();
        Barra->setRange(0, 4);
        Barra->setValue(0);
        Barra->show();
        mDadosDoc.setArmazemID(mNumeracao.Armazem());
        Barra->setValue(1);
        mLinhas.clear();
        redimensiona(mNumLinhas);
        Barra->setValue(3);
        ConfiguraColunasGrelha();
        mProduto.CancelDescontos = mNumeracao.CancelaDescontos();
        mProduto.setArmazem(mNumeracao.Armazem());
        mProduto.PrepararComandos();
        // A type that cancels discounts clears the header ones, so AplicaDescontosLinha finds
        // nothing to pass on to the lines.
        if (mNumeracao.CancelaDescontos()) {
            mDadosDoc.setDesc1(0);
            mDadosDoc.setDesc2(0);
            mDadosDoc.setToDesc(0);
        }
        Barra->setValue(4);
        Barra->hide();
    }
    mIdTipoDocCarregado = id;
    if (mModoDocumento == 0) {
        mMoeda.CarregaInfo(config::empresa().MoedaBase, 0);
        FormataCamposMoeda();
    }
    // The totals are kept by adding and subtracting lines, so they must start from 0 together with
    // the emptied rows.
    mTotalIva = mTotalIliquido = mTotalDescontos = 0;
    mCalculoIvaDoc = config::configBase().CalculoIvaFinal ? 1 : 0;
    releLinhas();
}

void frmDocumentoAuto::FormataCamposMoeda()
{
    const config::ConfigBase& c = config::configBase();
    QString preco, vendas;
    // For any other currency number both formats stay empty, and CampoValor then shows up to four
    // decimals without trailing zeros: 1.5 appears as 1,5.
    switch (mMoeda.MoedaActual) {
    case 1: preco = c.PVPEscudos, vendas = c.VendasEscudos; break;
    case 2: preco = c.PVPEuros, vendas = c.VendasEuros; break;
    case 3: preco = c.PVPOutras, vendas = c.VendasOutras; break;
    default: break;
    }
    for (int col : {cPvp, cValDesc1, cValDesc2, cIliquido}) {
        auto* v = static_cast<CampoValor*>(Editor(col));
        v->Sigla = mMoeda.SiglaMoeda;
        v->TipoMoeda = mMoeda.MoedaActual;
        v->FormatoGeral = col == cIliquido ? vendas : preco;
    }
}

void frmDocumentoAuto::RecarregaDocumentoFase()
{
    // The header goes first because it sets the currency and the product settings with which the
    // proposed lines are valued.
    CarregaCabecalhoDocumento();
    LimpaTabelaLinhas();
    PropoeLinhasFase(OrdemFaseID);
}

void frmDocumentoAuto::LimpaTabelaLinhas()
{
    mControlaAlteracoes = true;
    mLinhas.clear();
    redimensiona(mNumLinhas);
    releLinhas();
    mControlaAlteracoes = false;
}

// ---- modes, commands, keys and layout -------------------------------------------------------

void frmDocumentoAuto::DefinirModoEcra(int modo)
{
    // A repeated mode changes nothing, and one outside 0 to 3 is only noted, without touching the
    // buttons.
    if (modo == mModoEcra || modo < 0 || modo > 3) {
        mModoEcra = modo;
        return;
    }
    static const char* titulos[4] = {"Novo Documento Produção", "Gravar Documento de Produção", "Modificar Documento",
                                     "Novo Documento de Produção"};
    mTituloModo = QString::fromUtf8(titulos[modo]);
    // Mode 0 has no order yet and locks the tabs and the grid; 1 is a saved document, 2 a changed
    // one and 3 a new one with its order.
    const bool tabs = modo != 0;
    EcrTabLocal->setEnabled(tabs);
    EcrTabCliArt->setEnabled(tabs);
    // The grid's second switch: off only in mode 0 (no edits of cells without an entity).
    GridLinhasDoc->EdicaoExterna = modo != 0;
    // In mode 1 neither save key is enabled, so a saved document cannot be written twice from the
    // buttons; MarcaDocumentoAlterado opens the way again.
    Botao[0]->setEnabled(modo != 1);
    Botao[4]->setEnabled(modo == 2 || modo == 3);
    Botao[5]->setEnabled(modo == 2 || modo == 3);
    Botao[6]->setEnabled(true);
    if (modo == 3 && mNumLinhas > 0) GridLinhasDoc->setCurrentIndex(GridLinhasDoc->model()->index(0, 0));
    mModoEcra = modo;
}

void frmDocumentoAuto::PressBotao(int indice)
{
    // A value still open in an editor must reach the table before it is checked and saved. If it
    // is refused, the save does not start.
    if ((indice == 0 || indice == 4) && !widgets::ConfirmaEdicoes(this)) return;
    switch (indice) {
    case 0:
        // The screen is hidden rather than destroyed, so the caller can still read the document's
        // number and id. Key 0 also asks for the phase to be closed, key 4 does not.
        if (ValidarGravarDocumento(true)) hide();
        break;
    case 4:
        if (ValidarGravarDocumento(false)) hide();
        break;
    case 5: SeleccionarTudo(); break;
    case 6: hide(); break;
    default: break;
    }
}

void frmDocumentoAuto::ComandoBarra(const QString& chave)
{
    const QString k = chave.toUpper();
    if (k == u"COLUNAS") {
        widgets::frm2004VerColunas f(this);
        f.grid = GridLinhasDoc;
        f.Obj = GridLinhasDoc;
        base::servicos().executaJanela(f);
    } else if (k == u"LAYOUT") {
        widgets::frm2004Layout l(this);
        l.setMyIdForm(28047);
        l.myGrelha = GridLinhasDoc;
        l.myObj = cbViews;
        l.LocalUser = mViewGrelha.LocalUser;
        l.NomeVista = QStringLiteral("REGMAT");
        l.bFixa = true;
        l.AdoCn = AdoCn;
        base::servicos().executaJanela(l);
    } else if (k == u"SAIR") {
        PressBotao(6);
    } else if (k == u"GRAVAR") {
        // Saves through the button's path, so the open edit is confirmed here as well.
        PressBotao(4);
    } else if (k == u"HELP") {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Documentos de produção: Insert insere uma linha, Delete apaga-a, F5 ordena "
                                                     "por classe e referência, F12 volta às linhas."),
                                      windowTitle(), 1, 0, -1, -1);
    }
}

void frmDocumentoAuto::SeleccionarTudo()
{
    const bool antes = mSelTodas;
    mSelTodas = !mSelTodas;
    Botao[5]->setText(antes ? QStringLiteral("SEL TODAS") : QStringLiteral("ANULA SEL"));
    Botao[5]->setToolTip(antes ? QStringLiteral("Selecionar todos ") : QStringLiteral("Anula selecção "));
    // Ticking brings back the proposed quantity, not the typed one: with 12 proposed and 5 typed,
    // clearing all and ticking all gives 12. Rows without a product are passed over when ticking
    // but emptied when clearing.
    for (int r = 1; r <= mNumLinhas; ++r) {
        if (mSelTodas) {
            if (N(cIdProduto, r) <= 0) continue;
            L(cQuant, r) = L(cQtProposta, r);
            L(cGrava, r) = 1;
            L(cSel, r) = 1;
        } else {
            L(cQuant, r) = QString();
            L(cGrava, r) = 0;
            L(cSel, r) = 0;
        }
    }
    releLinhas();
}

void frmDocumentoAuto::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // While a cell is being edited Escape belongs to its editor, so the focus is not moved.
        if (mFocoReferencia) break;
        // With changes pending the focus goes to the save key, otherwise to the leave key. Escape
        // by itself does not close the screen.
        if (mAlterado) (Botao[4]->isEnabled() ? Botao[4] : Botao[6])->setFocus();
        else (Botao[6]->isEnabled() ? Botao[6] : Botao[5])->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F9: return; // never the dialog's default button
    case Qt::Key_F12:
        if (!mAGravar) GridLinhasDoc->setFocus();
        return;
    default: break;
    }
    // Calls QWidget and not QDialog on purpose of effect: QDialog would close on Escape and press
    // its default button on Enter.
    QWidget::keyPressEvent(e);
}

void frmDocumentoAuto::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    AjustaDimensoesEcra();
}

// The frame under the toolbar; the two tabs side by side; the grid below them and the button
// frame right-aligned under the grid.
void frmDocumentoAuto::AjustaDimensoesEcra()
{
    if (!FrDados) return;
    const int w = width(), h = height(), m = 6;
    const int barra = TBar->sizeHint().height();
    TBar->setGeometry(0, 0, w, barra);
    FrDados->setGeometry(m, barra, std::max(0, w - 2 * m), std::max(0, h - barra - m));
    const int fw = FrDados->width(), fh = FrDados->height();
    lblTitulo->setGeometry(m, 2, std::max(0, fw - 2 * m), 24);
    const int topoTabs = 28, altTabs = 104;
    // The order tab takes three fifths of the width left after the margins, and the phase tab the
    // rest.
    const int wOrdem = std::max(0, (fw - 3 * m) * 3 / 5);
    EcrTabCliArt->setGeometry(m, topoTabs, wOrdem, altTabs);
    EcrTabLocal->setGeometry(2 * m + wOrdem, topoTabs, std::max(0, fw - 3 * m - wOrdem), altTabs);
    // Order labels: name and code on the first line, the sub-order lines under them.
    const int lo = std::max(0, wOrdem - 12);
    lbl[4]->setGeometry(4, 4, lo * 2 / 3, 22);
    lbl[1]->setGeometry(8 + lo * 2 / 3, 4, std::max(0, lo - lo * 2 / 3 - 4), 22);
    lbl[0]->setGeometry(4, 28, lo / 3, 20);
    lbl[2]->setGeometry(8 + lo / 3, 28, std::max(0, lo - lo / 3 - 4), 20);
    lbl[3]->setGeometry(4, 50, lo, 20);
    const int lf = std::max(0, EcrTabLocal->width() - 12);
    lbl[11]->setGeometry(4, 4, lf * 2 / 3, 22);
    lbl[10]->setGeometry(8 + lf * 2 / 3, 4, std::max(0, lf - lf * 2 / 3 - 4), 22);
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblDataMov"))) l->setGeometry(4, 32, std::min(110, lf / 2), 24);
    DataMov->setGeometry(std::min(116, lf / 2 + 4), 32, std::max(0, std::min(130, lf - std::min(116, lf / 2 + 4))), 24);
    const int topoGrelha = topoTabs + altTabs + 4;
    FrGrid->setGeometry(m, topoGrelha, std::max(0, fw - 2 * m), std::max(0, fh - topoGrelha - m));
    const int gw = FrGrid->width(), gh = FrGrid->height();
    const int altBotoes = 40;
    GridLinhasDoc->setGeometry(0, 0, gw, std::max(0, gh - altBotoes - 4));
    const int bw = 124, cw = 96, pw = 60;
    // Room for four buttons, the tick and the bar: 4 * 128 + 96 + 60 + 8 = 676, or the whole frame
    // if it is narrower.
    const int larg = std::min(gw, 4 * (bw + 4) + cw + pw + 8);
    frBotoes->setGeometry(gw - larg, GridLinhasDoc->height() + 4, larg, altBotoes);
    // At the full 676 this gives 512 / 4 - 4 = 124 for each button; at 500 it gives 336 / 4 - 4 =
    // 80. Below 60 they shrink no further.
    const int b = std::max(60, (larg - cw - pw - 8) / 4 - 4);
    int x = larg - 4 * (b + 4);
    for (int i : {0, 4, 5, 6}) {
        Botao[size_t(i)]->setGeometry(x, 2, b, altBotoes - 4);
        x += b + 4;
    }
    chkImp->setGeometry(std::max(0, larg - 4 * (b + 4) - cw - 4), 8, cw, 24);
    Barra->setGeometry(0, 12, pw, 16);
    lblMsg->setGeometry(0, GridLinhasDoc->height() + 4, std::max(0, gw - larg - 4), altBotoes);
}

// ---- header from the production order --------------------------------------------------------

bool frmDocumentoAuto::VerificaEstadoOrdemFase(qint32 idTipo, qint32 idFase)
{
    mFaseValida = false;
    mDocNovo = true;
    if (const platform::Resultado r = mNumeracao.CarregaDocumento(idTipo, QString()); !r) {
        mErroFase = r.texto();
        return false;
    }
    // Only a type whose entity is a production order (4) fits, since the queries below look the
    // entity up in OrdemProducao.
    if (mNumeracao.TipoEntidade() != 4) {
        mErroFase = QStringLiteral("TIPO ENTIDADE NO DOCUMENTO É INVÁLIDA (") + QString::number(mNumeracao.TipoEntidade()) + QStringLiteral(")!");
        return false;
    }
    const int op = mNumeracao.OperacaoStock();
    if (op == 0 || op == 10) {
        // No-op updates: the counts say whether the order and the phase allow movements now.
        const auto passa = [&](long long n) { return op == 0 ? n == 1 : n >= 1; };
        // Setting a column to itself alters no data, but the count tells how many rows meet the
        // condition. Operation 0 needs exactly one order, operation 10 at least one. A negative
        // count is a failed statement and is thrown, not read as a refusal.
        const long long o = AdoCn->Execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = EstadoOrdem WHERE IdOrdem IN (SELECT IdOrdem FROM "
                                                          "OrdemFase WHERE IdFase = ?) AND EstadoOrdem IN (1, 3)"),
                                           {idFase});
        if (o < 0) AdoCn->throwLastError();
        if (!passa(o)) {
            mErroFase = QStringLiteral("ORDEM EM ESTADO QUE NÃO LHE PERMITE EFECTUAR MOVIMENTOS");
        } else {
            // Asked only once the order has passed, so the message names the first obstacle found.
            const long long f = AdoCn->Execute(QStringLiteral("UPDATE OrdemFase SET ObsFase = ObsFase WHERE IdFase = ? AND SituacaoFase IN (1, 2)"),
                                               {idFase});
            if (f < 0) AdoCn->throwLastError();
            if (passa(f)) mFaseValida = true;
            else mErroFase = QStringLiteral("FASE EM SITUAÇÃO QUE NÃO LHE PERMITE EFECTUAR MOVIMENTOS");
        }
    }
    if (mFaseValida) {
        // The order presented as a document row.
        const QString trabalho = frmRecolha::DataTrabalho().toString(QStringLiteral("yyyy-MM-dd"));
        // Gives the order the column names of a stored document, with fixed values where an order
        // has none, so the header code can read it like one. The currency goes in as MoedaBase - 1
        // because CarregaCabecalhoDocumento adds 1: base 2 goes in as 1 and comes back as 2. The
        // values must stay in the order of the question marks.
        mAdoRs = AdoCn->OpenRecordset(
            QStringLiteral("SELECT ? AS TipoDestDocumento, 0 AS IdDocumento, ? AS IDTipoDoc, BaseO.IdOrdem AS IDEntidade, BaseO.CodOrdem AS "
                           "CodEntidade, BaseO.DescOrdem AS NomeCliente, 0 AS TotIli, 0 AS TotDesc, 0 AS TotIva, ? AS MoedaDocumento, "
                           "0 AS IdMoedaDocumento, 1 AS CambioDocumento, 0 AS TipoPvpDocumento, 0 AS TipoDescDocumento, 0 AS ValDesc1, "
                           "0 AS ValDesc2, 0 AS CalculoIvaDoc, ? AS IdVendedor, BaseO.IdOrdemRef, BaseO.TemSubOrdem, 0 AS NumSubOrdem, "
                           "'' AS RefIntDocumento, '' AS RefExtDocumento, '' AS MoradaCliente, '' AS LocalidadeCliente, "
                           "'' AS CPostalCliente, '' AS NContribuinteCliente, '' AS LocalCarga, '' AS LocalDescarga, "
                           "'' AS DescPagDocumento, 0 AS NDiasPagDocumento, '' AS MeioExpDocumento, '' AS ObsDoc, ? AS DataEmiDocumento, "
                           "? AS DataVencDocumento, ? AS DataCarga, ? AS DataDescarga "
                           "FROM OrdemProducao BaseO WHERE BaseO.IdOrdem IN (SELECT IdOrdem FROM OrdemFase WHERE IdFase = ?)"),
            {idFase, mIdTipoDoc, config::empresa().MoedaBase - 1, idFase, trabalho, trabalho, trabalho, trabalho, idFase});
        if (!mAdoRs.ok()) AdoCn->throwLastError();
    }
    return mFaseValida;
}

void frmDocumentoAuto::CarregaCabecalhoDocumento()
{
    // Off while the header is filled, so that filling it does not count as a change by the
    // operator; it goes on again below.
    mControlaAlteracoes = false;
    if (mAdoRs.Eof()) return;
    const db::Recordset& rs = mAdoRs;
    mIdEntidadeDoc = qint32(platform::Val(rs.Text(QStringLiteral("IDEntidade"))));
    if (mIdEntidadeDoc > 0) mDadosDoc.setEntidadeID(mIdEntidadeDoc);
    else mDadosDoc.setEntidadeNome(rs.Text(QStringLiteral("NomeCliente")).trimmed());
    // The entity defaults come first; the order row then sets what it has.
    mIsentoIva = 0;
    mDadosDoc.setIsentoIva(0);
    // -1 stands for the entity already in mDadosDoc, which was set just above.
    CarregaDadosEntidade(-1);
    mMoeda.IdMoedaActual = qint32(platform::Val(rs.Text(QStringLiteral("IdMoedaDocumento"))));
    mMoeda.MoedaActual = qint16(platform::Val(rs.Text(QStringLiteral("MoedaDocumento"))) + 1);
    mMoeda.CarregaInfo(mMoeda.MoedaActual, mMoeda.IdMoedaActual);
    mMoeda.OldMoeda = config::empresa().MoedaBase;
    mDadosDoc.setEntidadeCodigo(rs.Text(QStringLiteral("CodEntidade")).trimmed());
    mDadosDoc.setEntidadeNome(rs.Text(QStringLiteral("NomeCliente")).trimmed());
    mDadosDoc.setTipoPvp(uint8_t(platform::Val(rs.Text(QStringLiteral("TipoPvpDocumento")))));
    mDadosDoc.setTipoDesc(uint8_t(platform::Val(rs.Text(QStringLiteral("TipoDescDocumento")))));
    const auto texto = [&](const char* c) { return rs.Text(QString::fromLatin1(c)).trimmed(); };
    mDadosDoc.setRefInterna(texto("RefIntDocumento"));
    mDadosDoc.setRefExterna(texto("RefExtDocumento"));
    mDadosDoc.setMorada(texto("MoradaCliente"));
    mDadosDoc.setLocalidade(texto("LocalidadeCliente"));
    mDadosDoc.setCPostal(texto("CPostalCliente"));
    mDadosDoc.setNCtr(texto("NContribuinteCliente"));
    mDadosDoc.setCarga(texto("LocalCarga"));
    mDadosDoc.setDescarga(texto("LocalDescarga"));
    mDadosDoc.setPagamento(texto("DescPagDocumento"));
    mDadosDoc.setNDiasPag(qint16(platform::Val(texto("NDiasPagDocumento"))));
    mDadosDoc.setExpedicao(texto("MeioExpDocumento"));
    const auto data = [&](const char* c) { return QDateTime(DV2004RotinasBase::TextoParaData(texto(c)).date(), QTime()); };
    mDadosDoc.setDtEmissao(data("DataEmiDocumento"));
    mDadosDoc.setDtFimDoc(data("DataVencDocumento").date().toString(QStringLiteral("dd-MM-yyyy")));
    mDadosDoc.setCargaData(data("DataCarga"));
    mDadosDoc.setDescargaData(data("DataDescarga"));
    // The hours as the clock gives them, hour and minute without leading zeros.
    const QTime agora = platform::HoraAgora();
    // The apostrophes are part of the stored text: five past eight becomes '8:5' with both marks.
    const QString hora = QStringLiteral("'%1:%2'").arg(agora.hour()).arg(agora.minute());
    mDadosDoc.setCargaHora(hora);
    mDadosDoc.setDescargaHora(hora);
    mDadosDoc.setObsDocumento(texto("ObsDoc"));
    mDadosDoc.setDesc1(qint16(DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("ValDesc1"))).toDouble()));
    mDadosDoc.setDesc2(qint16(DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("ValDesc2"))).toDouble()));
    mCalculoIvaDoc = int(platform::Val(rs.Text(QStringLiteral("CalculoIvaDoc"))));
    EcrTabLocal->setCurrentIndex(0);
    // CarregaDadosEntidade has put the 1 of its fixed row into the header; this puts mIsentoIva
    // back. AplicaProdutoLinha and CarregaDadosProduto look at the header value to decide whether
    // a line carries tax.
    mDadosDoc.setIsentoIva(qint16(mIsentoIva));
    mIdDocumento = qint32(platform::Val(rs.Text(QStringLiteral("IdDocumento"))));
    mDadosDoc.setID(mIdDocumento);
    mAlterado = false;
    mControlaAlteracoes = true;
    mDadosDoc.setArmazemID(mNumeracao.Armazem());
    mDadosDoc.setVendedorID(qint32(platform::Val(rs.Text(QStringLiteral("IdVendedor")))));
    // Replaces the 0 that CarregaDadosEntidade gave: from here on the product object carries the
    // phase id in this field.
    mProduto.VendedorID = OrdemFaseID;
    bool numero = false;
    // A numeric code is shown with at least three digits, 7 as 007; one that is not a number, such
    // as A7, is shown as it is.
    const int codigo = OrdemFaseCodigo.trimmed().toInt(&numero);
    lbl[10]->setText(numero ? QStringLiteral("%1").arg(codigo, 3, 10, QChar(u'0')) : OrdemFaseCodigo);
    lbl[11]->setText(OrdemFaseNome);
    lbl[1]->setText(OrdemProdCodigo);
    lbl[4]->setText(OrdemProdNome);
    const qint32 ref = qint32(platform::Val(rs.Text(QStringLiteral("IdOrdemRef"))));
    if (ref > 0) {
        MostraSubOrdem(ref, int(platform::Val(rs.Text(QStringLiteral("NumSubOrdem")))));
    } else {
        for (int i : {0, 2, 3}) lbl[size_t(i)]->clear();
    }
}

void frmDocumentoAuto::MostraSubOrdem(qint32 idOrdem, int numero)
{
    const db::Recordset o = AdoCn->OpenRecordset(QStringLiteral("SELECT CodOrdem, DescOrdem FROM OrdemProducao WHERE IdOrdem = ?"), {idOrdem});
    if (o.Eof()) {
        // The labels are cleared so that those of an order shown before do not remain.
        for (int i : {0, 2, 3}) lbl[size_t(i)]->clear();
        return;
    }
    lbl[0]->setText(QStringLiteral("É Sub Ordem da Ordem :"));
    lbl[2]->setText((o.Text(QStringLiteral("CodOrdem")) + QStringLiteral(" - ") + o.Text(QStringLiteral("DescOrdem")).trimmed()).trimmed());
    lbl[3]->setText(QStringLiteral("O Número sequêncial Sub Ordem é : ") + QStringLiteral("%1").arg(numero, 3, 10, QChar(u'0')));
}

// The production order as the document's entity: the screen goes to mode 3, the product and
// credit objects take its settings, and the credit control informs (the save refuses).
void frmDocumentoAuto::CarregaDadosEntidade(qint32 idEntidade)
{
    const qint32 id = idEntidade < 0 ? mDadosDoc.EntidadeID() : idEntidade;
    // The settings are fixed values; the table serves to confirm that the order exists. If it does
    // not, the method leaves before changing the mode or the product and credit objects.
    const db::Recordset e = AdoCn->OpenRecordset(
        QStringLiteral("SELECT 0 AS TipoDescEntidade, 0 AS DescBaseEntidade, 1 AS IvaIsentoEntidade, 0 AS CtrCreditoEntidade, "
                       "0 AS NMaxDiasCreEntidade, 0 AS LimiteCreditoEntidade, 0 AS CreditoActualEntidade, 0 AS CreditoPendEntidade, "
                       "0 AS IdVendedor, 0 AS TemDescEntidade, 0 AS IdTipoCliente, 0 AS ClasseTipoCliente, 0 AS DescontoTipoCliente "
                       "FROM OrdemProducao BaseEnt WHERE IdOrdem = ?"),
        {id});
    if (e.Eof()) return;
    DefinirModoEcra(3);
    const auto n = [&](const char* c) { return platform::Val(e.Text(QString::fromLatin1(c))); };
    const auto m = [&](const char* c) { return DV2004RotinasBase::TextoParaMoeda(e.Text(QString::fromLatin1(c))); };
    mDadosDoc.setVendedorID(qint32(n("IdVendedor")));
    mProduto.VendedorID = qint32(n("IdVendedor"));
    mDadosDoc.setTipoDesc(uint8_t(n("TipoDescEntidade")));
    mDadosDoc.setTipoPvp(7);
    mCredito.EntidadeTipo = 4;
    mCredito.EntidadeID = id;
    mCredito.DATA = frmRecolha::DataTrabalho();
    // Control needs both the document type and the entity to ask for it. The fixed row gives 0 for
    // the entity, so the result here is 0.
    mCredito.setFazControlo(mNumeracao.LimiteCredito() == 1 && qRound(n("CtrCreditoEntidade")) == 1 ? 1 : 0);
    mCredito.MaxDiasAtraso = qint16(m("NMaxDiasCreEntidade").toDouble());
    mCredito.setControlaPendente(mNumeracao.CtrEncPendentes());
    mCredito.LimiteCredito = m("LimiteCreditoEntidade");
    mCredito.CreditoEmUso = m("CreditoActualEntidade");
    mCredito.CreditoPendente = m("CreditoPendEntidade");
    mDadosDoc.setIsentoIva(qint16(n("IvaIsentoEntidade")));
    mProduto.setFornecedorID(0);
    mProduto.FornecedorUsa = false;
    mProduto.ClienteID = id;
    mProduto.TipoCliente = qint32(n("IdTipoCliente"));
    mProduto.UsaDescontoClasse = qRound(n("TemDescEntidade")) == 1;
    // A class discount and a discount of the entity's own exclude each other: just one pair of
    // fields is filled.
    if (mProduto.UsaDescontoClasse) {
        mProduto.ClasseDescontoClasse = short(n("ClasseTipoCliente"));
        mProduto.Desconto1BaseClasse = m("DescontoTipoCliente");
    } else {
        mProduto.ClasseDescontoCliente = short(n("TipoDescEntidade"));
        mProduto.Desconto1BaseCliente = n("DescBaseEntidade");
    }
    QString razao;
    // A check of overdue documents that fails is told and then treated as overdue. A failure of
    // the limit check is told without adding a reason.
    const platform::ResultadoDe<bool> atraso = mCredito.DocumentosEmAtraso();
    if (!atraso) {
        mostraFalhaCredito(mCredito, atraso.resultado());
        razao = QStringLiteral(" Excedeu o Maximo de Dias de Crédito.");
    } else if (*atraso) {
        razao = QStringLiteral(" Excedeu o Maximo de Dias de Crédito.");
    } else if (const platform::ResultadoDe<bool> cabe = mCredito.Podefacturar(Currency()); !cabe) {
        mostraFalhaCredito(mCredito, cabe.resultado());
    } else if (!*cabe) {
        razao = QStringLiteral(" Excedeu o limite de Crédito.");
    }
    // This is only a notice; loading goes on after it.
    if (!razao.isEmpty()) MostraMsgBox(QStringLiteral("O ") + mTabelaEntidade + razao, 64, QStringLiteral("CONTROLO DE CRÉDITO"));
    mNumeracao.setEntidadeID(id);
}

// ---- grid columns and editors ----------------------------------------------------------------

void frmDocumentoAuto::ConfiguraColunasGrelha()
{
    // While this is false ColocaEditorCelula does not take its row from the grid, whose columns
    // are about to be removed and added again.
    mGrelhaPronta = false;
    mLayoutGrelha = GridLinhasDoc->LayoutTexto();
    GridLinhasDoc->LimpaColunas();
    const config::ConfigBase& c = config::configBase();
    // Price and value columns use the escudo formats for currency 1 and the euro ones for any
    // other.
    const bool escudo = mMoeda.MoedaActual == 1;
    for (int i = 1; i <= 37; ++i) {
        const DefColuna& d = kColunas[i - 1];
        widgets::ColunaGrelha& g = GridLinhasDoc->AdicionaColuna(QString::fromUtf8(d.chave));
        g.Titulo = QString::fromUtf8(d.titulo);
        g.Descricao = QString::fromUtf8(d.descricao);
        g.Largura = d.largura;
        g.Visivel = d.visivel;
        // The grid's codes: 0 left, 1 centre, 2 right.
        if (d.alinhamento >= 0) g.AlinhamentoDados = d.alinhamento == 1 ? 2 : d.alinhamento == 2 ? 1 : 0;
        g.AlinhamentoTitulo = i == cRef ? 0 : 1;
        const QString f = QString::fromUtf8(d.formato);
        // The letter codes stand for formats from the configuration; any other text in the table,
        // such as dd-MM-yyyy, is used as the format itself.
        if (f == u"Q") g.Formato = c.QuantidadeFormato;
        else if (f == u"P") g.Formato = c.PercentagemFormato;
        else if (f == u"M1") g.Formato = escudo ? c.PVPEscudos : c.PVPEuros;
        else if (f == u"M2") g.Formato = escudo ? c.VendasEscudos : c.VendasEuros;
        else g.Formato = f;
        g.CaixaVisto = i == cSel || i == cIvaInc || i == cFoiRes;
        if (i == cLinProc) {
            g.ListaValores = {{0, QString()}, {1, QStringLiteral("Sim")}};
            g.TextoNulo = QStringLiteral("N/A");
            g.PrefixoGrupo = QStringLiteral("Processou ");
        }
        // PosicionaColunaEdicao stops at columns whose mark is not 0, and mark 2 ends the line.
        // The warehouse becomes a stop only if the type allows several warehouses.
        marca_[size_t(i)] = i == cArm ? (mNumeracao.VariosArmazens() ? 1 : 0) : d.marca;
    }
    // An active view is laid over the standard columns. Without one, the standard layout becomes
    // the view's own.
    if (mViewGrelha.Activa) {
        mViewGrelha.ConfiguraGrelha();
    } else {
        GridLinhasDoc->Aplica();
        mViewGrelha.setStringLayout(GridLinhasDoc->LayoutTexto());
    }
    GridLinhasDoc->Aplica();
    releLinhas();
    mGrelhaPronta = true;
}

void frmDocumentoAuto::FormataCamposLinha()
{
    mFocoReferencia = false;
    const config::ConfigBase& c = config::configBase();
    for (int col : {cPvp, cValDesc1, cValDesc2}) {
        auto* v = static_cast<CampoValor*>(Editor(col));
        // All three formats are set here; CampoValor chooses among them by TipoMoeda each time a
        // value is shown.
        v->FormatoEscudos = c.PVPEscudos, v->FormatoEuros = c.PVPEuros, v->FormatoGeral = c.PVPOutras;
    }
    auto* il = static_cast<CampoValor*>(Editor(cIliquido));
    il->FormatoEscudos = c.VendasEscudos, il->FormatoEuros = c.VendasEuros, il->FormatoGeral = c.VendasOutras;
    static_cast<CampoValor*>(Editor(cQuant))->FormatoGeral = c.QuantidadeFormato;
    for (int col : {cComi, cDesc1, cDesc2}) static_cast<CampoValor*>(Editor(col))->FormatoGeral = c.PercentagemFormato;
    static_cast<CampoValor*>(Editor(cIva))->FormatoGeral = QStringLiteral("#0");
    mNumLinhasDoc = 0;
}

void frmDocumentoAuto::AcrescentaLinhaNoFim()
{
    ++mNumLinhas;
    // The extra slot for row 0 makes the last element row mNumLinhas.
    mLinhas.resize(size_t(mNumLinhas) + 1);
    mLinhas.back().fill(QStringLiteral(" "));
    L(cNumLinha, mNumLinhas) = mNumLinhas;
    releLinhas();
}

// Begin-edit: the column's editor takes the cell's value.
void frmDocumentoAuto::CarregaEditorCelula(int c)
{
    mLinhaActual = GridLinhasDoc->currentIndex().row() + 1;
    // Opening a cell of the last row adds another, so there is a row below to move to.
    if (mLinhaActual == mNumLinhas) AcrescentaLinhaNoFim();
    const bool editavel = ColunaEditavel(c);
    // Taken as cancelled until ColocaEditorCelula really shows an editor. If that does not happen,
    // GuardaCelulaEditada stores nothing.
    mEdicaoCancelada = true;
    mFocoReferencia = true;
    mColunaEdicao = c;
    if (!editavel) return;
    const int r = mLinhaActual;
    const QString t = Texto(c, r);
    const auto valor = [&](int col) {
        auto* v = static_cast<CampoValor*>(Editor(col));
        v->setFont(GridLinhasDoc->font());
        return v;
    };
    switch (c) {
    case cRef:
    case cDes:
    case cUnid:
    case cArm:
    case cVol:
    case cObs: {
        auto* e = static_cast<QLineEdit*>(Editor(c));
        e->setFont(GridLinhasDoc->font());
        e->setText(t);
        e->selectAll();
        break;
    }
    case cQuant:
        // A product measured in linear units gets its quantity from a dialog of elements and
        // length instead of a typed number.
        if (qRound(N(cUsaLinear, r)) != 1) {
            auto* v = valor(c);
            v->FormatoGeral = GridLinhasDoc->Colunas()[size_t(c - 1)].Formato;
            v->setValor(DV2004RotinasBase::TextoParaMoeda(DV2004RotinasBase::SQLNumero(t)).toDouble());
            // Cleared after the value is loaded: leaving the cell untouched must not value the
            // line again.
            mCampoAlterado = false;
        } else {
            EditaUnidadeLinear(0);
        }
        break;
    case cSel: EditSel->setChecked(int(platform::Val(DV2004RotinasBase::SQLNumero(t))) != 0); break;
    case cPvp:
    case cValDesc1:
    case cValDesc2:
    case cIliquido: {
        auto* v = valor(c);
        v->Sigla = mMoeda.SiglaMoeda;
        v->TipoMoeda = mMoeda.MoedaActual;
        v->setValor(DV2004RotinasBase::TextoParaMoeda(t).toDouble());
        mCampoAlterado = false;
        // Remembers which list price the line had, so that Escape can restore it after Shift and
        // F1 to F4 have chosen another.
        if (c == cPvp) mPrecoOrigem = int(N(cPvpRef, r));
        break;
    }
    case cDesc1:
    case cDesc2:
    case cComi:
    case cIva:
        valor(c)->setValor(DV2004RotinasBase::TextoParaMoeda(t).toDouble());
        mCampoAlterado = false;
        break;
    case cLiquido: valor(c)->setValor(DV2004RotinasBase::TextoParaMoeda(t).toDouble()); break;
    case cNumLinha: valor(c)->setValor(platform::Val(t)); break;
    case cDtLimite: {
        const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("yyyy-MM-dd"));
        // An empty or unreadable date opens with the working date, not with the editor's previous
        // one.
        EditData->setDate(t.trimmed().isEmpty() || !d.isValid() ? frmRecolha::DataTrabalho() : d);
        break;
    }
    default: break;
    }
}

void frmDocumentoAuto::ColocaEditorCelula(int c, const QRect& r, bool mostrar)
{
    // Skipped while the columns are being rebuilt, when the grid's current row is not reliable.
    if (mGrelhaPronta) mLinhaActual = GridLinhasDoc->currentIndex().row() + 1;
    if (mGravado != 0) return;
    QWidget* e = Editor(c);
    if (!mostrar) {
        if (e) e->hide();
        return;
    }
    if (!ColunaEditavel(c)) {
        // Nothing to edit here: the grid's edit ends at once.
        GridLinhasDoc->TerminaEdicao(QVariant(), false);
        mFocoReferencia = false;
        return;
    }
    mEdicaoCancelada = false;
    if (!e) return;
    // The tick is moved in a little, and editors other than the quantity are two pixels taller
    // than the cell on top.
    if (c == cQuant) e->setGeometry(r);
    else if (c == cSel) e->setGeometry(r.x() + 3, r.y() + 2, std::max(10, r.width() - 3), r.height());
    else e->setGeometry(r.x(), r.y() - 2, r.width(), r.height() + 2);
    e->show();
    e->raise();
    e->setFocus();
    if (c == cSel) {
        // The tick turns at once and is taken without moving the cursor.
        EditSel->setChecked(!EditSel->isChecked());
        fechaEditor(cSel, true);
    }
}

// Hands the focus back to the grid and ends the cell's edit: the value is stored unless cancelled.
void frmDocumentoAuto::fechaEditor(int c, bool aceite)
{
    // The flag is set first because GuardaCelulaEditada decides by it. The focus goes to the grid
    // before the editor is hidden, or Qt would pick the next widget itself. The grid is told to
    // store nothing, as the lines table is written here.
    mEdicaoCancelada = !aceite;
    GridLinhasDoc->setFocus();
    if (QWidget* e = Editor(c)) e->hide();
    GridLinhasDoc->TerminaEdicao(QVariant(), false);
    GuardaCelulaEditada(c);
    releLinhas();
}

void frmDocumentoAuto::GuardaCelulaEditada(int c)
{
    mLinhaActual = GridLinhasDoc->currentIndex().row() + 1;
    const int r = mLinhaActual;
    const bool editavel = ColunaEditavel(c);
    const auto fim = [&] { mFocoReferencia = false; };
    // Nothing is stored for a column without an editor, a cancelled edit, a cell that may not be
    // edited or no current row; the focus flag is still cleared.
    if (!Editor(c) || mEdicaoCancelada || !editavel || r < 1) return fim();
    const auto valor = [&] { return static_cast<CampoValor*>(Editor(c))->Valor(); };
    // Goes through a text of ten decimals into Currency, so the cell holds an amount as the money
    // type keeps it.
    const auto moeda = [&] { return DV2004RotinasBase::TextoParaMoeda(QString::number(valor(), 'f', 10)).toDouble(); };
    // Uses the cells as they stand, so the new value must already be in the table.
    // RetiraLinhaTotais has to come before that change.
    const auto revaloriza = [&] {
        ValorizaLinha(M(cQuant, r).toDouble(), M(cPvp, r).toDouble(), M(cDesc1, r).toDouble(), M(cDesc2, r).toDouble(), M(cValDesc1, r).toDouble(),
                      M(cValDesc2, r).toDouble(), M(cIva, r).toDouble(), M(cIliquido, r).toDouble(), r);
    };
    // A quantity other than 0 ticks the line and marks it for saving; 0 clears both, since the
    // save passes over lines without a quantity.
    const auto selecciona = [&](double v) {
        const int s = v != 0 ? 1 : 0;
        L(cSel, r) = s;
        L(cGrava, r) = s;
    };
    switch (c) {
    case cRef: {
        const QString t = EditComboRef->text();
        if (!t.trimmed().isEmpty() && t.trimmed() != Texto(cRef, r).trimmed()) ++mNumLinhasDoc;
        L(cRef, r) = t;
        break;
    }
    case cDes:
    case cUnid:
    case cVol:
    case cObs: L(c, r) = static_cast<QLineEdit*>(Editor(c))->text(); break;
    case cQuant: {
        const double v = valor();
        // An untouched quantity is written back without valuing the line. A typed one first leaves
        // the totals, then may bring a special discount or price, and only then is valued.
        if (mCampoAlterado) {
            RetiraLinhaTotais(r);
            L(cQuant, r) = v;
            if (N(cLinProc, r) == 0) AplicaDescontosEspeciais();
            revaloriza();
        } else {
            L(cQuant, r) = v;
        }
        selecciona(v);
        break;
    }
    case cSel: {
        const int v = EditSel->isChecked() ? 1 : 0;
        L(cSel, r) = v;
        // Ticking restores the proposed quantity, but a line without a reference gets none;
        // clearing the tick empties the quantity.
        if (v) {
            if (Texto(cRef, r).trimmed().isEmpty()) L(cQuant, r) = QString();
            else L(cQuant, r) = M(cQtProposta, r).toDouble();
            L(cGrava, r) = 1;
        } else {
            L(cQuant, r) = QString();
            L(cGrava, r) = 0;
        }
        EditSel->setChecked(!EditSel->isChecked());
        break;
    }
    case cPvp:
        if (!mCampoAlterado) {
            L(cPvp, r) = valor();
            break;
        }
        RetiraLinhaTotais(r);
        L(cPvp, r) = valor();
        revaloriza();
        L(cUser, r) = users::userFact().CODIGO;
        // The line keeps its link to list price k only while the typed price equals it. With list
        // price 10 and 9,5 typed, the reference becomes -1, a price of the line's own.
        if (const int k = int(N(cPvpRef, r)); k >= 0 && M(cPvp0 + k, r) != Currency::fromDouble(valor())) L(cPvpRef, r) = -1;
        break;
    case cDesc1:
    case cValDesc1:
    case cDesc2:
    case cValDesc2: {
        if (!mCampoAlterado) {
            L(c, r) = moeda();
            break;
        }
        RetiraLinhaTotais(r);
        L(c, r) = moeda();
        // Rate and amount of one discount exclude each other. Typing 10 in D1 sets its amount to
        // 0, so the new valuation does not start from the old amount.
        const int par = c == cDesc1 ? cValDesc1 : c == cValDesc1 ? cDesc1 : c == cDesc2 ? cValDesc2 : cDesc2;
        L(par, r) = 0;
        revaloriza();
        break;
    }
    case cComi: L(cComi, r) = moeda(); break;
    case cIva:
        if (!mCampoAlterado) {
            L(cIva, r) = valor();
            break;
        }
        RetiraLinhaTotais(r);
        L(cIva, r) = valor();
        revaloriza();
        break;
    case cIliquido:
        if (!mCampoAlterado) {
            L(cIliquido, r) = valor();
            break;
        }
        RetiraLinhaTotais(r);
        // Compared before the cell is overwritten; a changed gross value means that the price no
        // longer comes from a list.
        if (M(cIliquido, r) != Currency::fromDouble(valor())) L(cPvpRef, r) = -1;
        L(cIliquido, r) = valor();
        // The price is worked back from the gross value before the line is valued, since the
        // valuation receives both.
        AjustaPrecoPorIliquido(Currency::fromDouble(valor()));
        revaloriza();
        break;
    case cDtLimite: {
        // A delivery date before the working date is raised to it.
        const QDate d = std::max(EditData->date(), frmRecolha::DataTrabalho());
        L(cDtLimite, r) = d.toString(QStringLiteral("yyyy-MM-dd"));
        break;
    }
    case cArm: {
        const QString t = static_cast<QLineEdit*>(Editor(cArm))->text();
        // A code that is not found has been told by ProcuraIdArmazem, and the line keeps its
        // former warehouse; code and id change together.
        if (const qint32 id = ProcuraIdArmazem(t); id >= 1) {
            L(cArm, r) = t;
            L(cIdArmazem, r) = id;
        }
        break;
    }
    default: break;
    }
    fim();
}

void frmDocumentoAuto::AjustaPrecoPorIliquido(Currency v)
{
    const int r = mLinhaActual;
    const Currency p = M(cPvp, r), q = M(cQuant, r);
    // Without a quantity the gross value becomes the price of one unit: price 5, quantity 0 and
    // gross 20 give quantity 1 at 20. With a quantity it is divided: 30 over 4 gives 7,5. A price
    // of 0 leaves both alone.
    if (v != Currency::fromDouble(q.toDouble() * p.toDouble()) && p != Currency() && q == Currency()) {
        L(cQuant, r) = 1;
        L(cPvp, r) = v.toDouble();
    } else if (q != Currency() && p != Currency()) {
        L(cPvp, r) = DV2004RotinasBase::TextoParaMoeda(QString::number(v.toDouble() / q.toDouble(), 'f', 10)).toDouble();
    }
}

void frmDocumentoAuto::AplicaDescontosEspeciais()
{
    const int r = mLinhaActual;
    // A discount in the header goes before the special ones, so they are not even looked up.
    if (mDadosDoc.Desc1() != 0) return;
    mProduto.QtLinDocumento = M(cQuant, r).toDouble();
    qint32 id = qint32(N(cIdProduto, r));
    const platform::ResultadoDe<bool> especiais = mProduto.ProcurarDescontosEspeciais(id);
    if (!especiais) RotinasPosto::MostraFalha(especiais.resultado(), 16, windowTitle());
    if (!especiais || !especiais.valor()) return;
    L(cDesc1, r) = mProduto.Desc1Especial;
    // A special price is converted if the document is not in the base currency, and it cuts the
    // link to the list price.
    if (mProduto.PvpEspecial > 0) {
        L(cPvp, r) = mMoeda.MoedaActual == config::empresa().MoedaBase ? mProduto.PvpEspecial : mMoeda.ConversorMoeda(mProduto.PvpEspecial, 1);
        L(cPvpRef, r) = -1;
    }
}

qint32 frmDocumentoAuto::ProcuraIdArmazem(const QString& codigo)
{
    const db::Recordset a = AdoCn->OpenRecordset(QStringLiteral("SELECT IdArmazem FROM Armazem WHERE CodArmazem = ?"), {codigo});
    // Answers 0 after telling the operator, so callers take an id of 1 or more as found.
    if (a.Eof()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("ARMAZEM INVÁLIDO."), QStringLiteral("Dorvamelix"), 1, 0, -1, -1);
        return 0;
    }
    return qint32(platform::Val(a.Text(QStringLiteral("IdArmazem"))));
}

bool frmDocumentoAuto::ColunaEditavel(int k) const
{
    const int r = mLinhaActual;
    if (r <= 0 || r >= int(mLinhas.size())) return false;
    const Currency p = M(cPvp, r);
    const auto preco = [&] {
        // The price is locked only if all four hold: the type blocks prices, the product is marked
        // Actualizado, the price is not 0, and the user lacks property 119. A line with price 0
        // can therefore still be given one.
        const bool bloqueado = mNumeracao.PrecosBloqueados() && qRound(N(cActualizado, r)) == 1 && p != Currency() && !users::userFact().StatusProp(119);
        return !bloqueado;
    };
    const bool semRef = Texto(cRef, r).trimmed().isEmpty();
    // On a line that processed another document the description can be changed even without a
    // reference, the warehouse and reference cannot, and the quantity only if it is an order line.
    if (qRound(N(cLinProc, r)) == 1) {
        if (k == cDes) return true;
        if (k == cArm || semRef) return false;
        if (k == cRef) return false;
        if (k == cQuant) return qRound(N(cLinhaEncomenda, r)) == 1;
        if (k == cPvp || k == cIva || k == cIliquido) return preco();
        return true;
    }
    // On other lines the price lock decides for price, tax rate and gross value, the quantity and
    // tick are open, and the remaining columns are closed.
    if (semRef) return false;
    if (k == cPvp || k == cIva || k == cIliquido) return preco();
    return k == cQuant || k == cSel;
}

// ---- keys of the editors and the cursor -------------------------------------------------------

void frmDocumentoAuto::tecla(int key, Qt::KeyboardModifiers mods)
{
    // Sent to the grid and handled after the handler that sends them returns, in order.
    QCoreApplication::postEvent(GridLinhasDoc, new QKeyEvent(QEvent::KeyPress, key, mods));
    // Posted events belong to Qt, which deletes them once delivered, so they are created with new
    // and not kept.
    QCoreApplication::postEvent(GridLinhasDoc, new QKeyEvent(QEvent::KeyRelease, key, mods));
}

void frmDocumentoAuto::PosicionaNovaLinha()
{
    // The number of text lines the product adds decides how far down to go: 0 or 1 moves one row,
    // 3 moves three. Beyond 3 the cursor stays where it is.
    const int n = int(N(cDescDocNumLinhas, mLinhaActual));
    if (n < 0 || n > 3) return;
    GridLinhasDoc->setFocus();
    tecla(Qt::Key_Home);
    for (int i = 0; i < std::max(1, n); ++i) tecla(Qt::Key_Down);
}

void frmDocumentoAuto::PosicionaColunaEdicao()
{
    QHeaderView* h = GridLinhasDoc->horizontalHeader();
    const int total = GridLinhasDoc->ColunasCount();
    // The operator can move columns, so the walk follows the visual order and translates each
    // place back to its column.
    int p = h->visualIndex(mColunaEdicao - 1) + 1;
    // After the column with mark 2, or the last one, the walk starts over on the next line. F8
    // sets mAvancaColuna to go on to the price instead.
    if (!mAvancaColuna && (marca_[size_t(mColunaEdicao)] == 2 || p == total)) {
        PosicionaNovaLinha();
        p = 0;
    }
    GridLinhasDoc->setFocus();
    for (int i = p + 1; i <= total; ++i) {
        const int c = h->logicalIndex(i - 1) + 1;
        if (GridLinhasDoc->isColumnHidden(c - 1)) continue;
        const bool alvo = mAvancaColuna ? chaveColuna(c).compare(QStringLiteral("PVPLinhaDoc"), Qt::CaseInsensitive) == 0 : marca_[size_t(c)] != 0;
        // The loop sends Right for each visible column passed, plus one to step onto the target.
        // After a jump to a new line (p is 0) Home already stands on the first column, so that
        // last step is left out.
        if (alvo) {
            if (p != 0) tecla(Qt::Key_Right);
            tecla(Qt::Key_F2);
            break;
        }
        tecla(Qt::Key_Right);
    }
    mAvancaColuna = false;
}

void frmDocumentoAuto::PosicionaColunaProduto(bool seguinte)
{
    QHeaderView* h = GridLinhasDoc->horizontalHeader();
    const int total = GridLinhasDoc->ColunasCount();
    GridLinhasDoc->setFocus();
    // With seguinte the cursor goes down and looks for the reference from the first column;
    // otherwise it stays on the line and looks for the description to the right.
    if (seguinte) {
        PosicionaNovaLinha();
        for (int i = 1; i <= total; ++i) {
            const int c = h->logicalIndex(i - 1) + 1;
            if (GridLinhasDoc->isColumnHidden(c - 1)) continue;
            if (chaveColuna(c).trimmed() == u"RefProduto") {
                tecla(Qt::Key_F2);
                return;
            }
            tecla(Qt::Key_Right);
        }
        return;
    }
    // visualIndex counts from 0, so adding 2 gives the column after the current one, counted from
    // 1.
    for (int i = h->visualIndex(mColunaEdicao - 1) + 2; i <= total; ++i) {
        const int c = h->logicalIndex(i - 1) + 1;
        if (GridLinhasDoc->isColumnHidden(c - 1)) continue;
        tecla(Qt::Key_Right);
        if (chaveColuna(c).compare(QStringLiteral("DESProduto"), Qt::CaseInsensitive) == 0) {
            tecla(Qt::Key_F2);
            return;
        }
    }
}

void frmDocumentoAuto::MarcaDocumentoAlterado()
{
    // Switched off while code fills the screen, so that loading does not open the save key.
    if (!mControlaAlteracoes) return;
    mAlterado = true;
    if (mModoEcra == 1) DefinirModoEcra(2);
    Botao[4]->setEnabled(true);
}

bool frmDocumentoAuto::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    // The keypad adds a modifier of its own; without this mask its Enter would not match the tests
    // for plain or Ctrl keys.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (o == GridLinhasDoc) {
        bool consumida = false;
        teclaGrelha(key, mods, consumida);
        return consumida || QDialog::eventFilter(o, e);
    }
    int c = 0;
    // Finds which column the sending editor belongs to; 0 means the widget is none of them and the
    // key goes on as usual.
    for (auto& [col, w] : editores_)
        if (w == o) c = col;
    if (!c) return QDialog::eventFilter(o, e);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool ctrlEnd = key == Qt::Key_End && mods == Qt::ControlModifier;
    const auto seguinte = [&] {
        const bool produto = N(cIdProduto, mLinhaActual) != 0;
        return produto;
    };
    if (key == Qt::Key_Escape) {
        // Cancelling also undoes the list price chosen with Shift and F1 to F4, which was written
        // to the line straight away.
        if (c == cPvp && mPrecoEditado) {
            L(cPvpRef, mLinhaActual) = mPrecoOrigem;
            mPrecoEditado = false;
        }
        fechaEditor(c, false);
        return true;
    }
    switch (c) {
    case cRef:
        if (enter || key == Qt::Key_Tab) {
            // A reference that does not pass swallows the key, so the editor stays open on it.
            if (!ValidaReferenciaProduto()) return true;
            fechaEditor(c, true);
            if (seguinte()) PosicionaColunaEdicao();
            else PosicionaColunaProduto(false);
            return true;
        }
        return false;
    case cDes:
        if (enter && mods == Qt::ControlModifier) {
            fechaEditor(c, true);
            return true;
        }
        if (enter) {
            fechaEditor(c, true);
            if (seguinte()) PosicionaColunaEdicao();
            else PosicionaColunaProduto(true);
            return true;
        }
        if (k->text() == u"'") {
            EditTxtDes->insert(QStringLiteral("´")); // the apostrophe never reaches a text
            return true;
        }
        break;
    case cQuant:
        if (key == Qt::Key_F7) {
            if (qRound(N(cUsaLinear, mLinhaActual)) == 1) EditaUnidadeLinear(1);
            return true;
        }
        if (key == Qt::Key_F8) {
            // F8 takes the quantity and goes to the price, a column that Enter would miss because
            // the quantity ends the line.
            mAvancaColuna = true;
            fechaEditor(c, true);
            PosicionaColunaEdicao();
            return true;
        }
        break;
    case cPvp:
        // Shift with F1 to F4 takes list prices 0 to 3. The value is set by code, which does not
        // fire textEdited, so the changed flag is raised by hand or the commit would not value the
        // line again.
        if (mods == Qt::ShiftModifier && key >= Qt::Key_F1 && key <= Qt::Key_F4) {
            const int i = key - Qt::Key_F1;
            mPrecoEditado = true;
            static_cast<CampoValor*>(Editor(cPvp))->setValor(mProduto.Preco(i));
            mCampoAlterado = true;
            L(cPvpRef, mLinhaActual) = i;
            return true;
        }
        break;
    case cSel:
        if (enter) {
            fechaEditor(c, true);
            return true;
        }
        return false;
    case cLiquido:
    case cNumLinha: return false;
    default: break;
    }
    if (enter) {
        fechaEditor(c, true);
        PosicionaColunaEdicao();
        return true;
    }
    // Ctrl and End takes the value and goes to the next line, except in the warehouse, notes and
    // date columns, where the key is left to the editor.
    if (ctrlEnd && c != cArm && c != cObs && c != cDtLimite) {
        fechaEditor(c, true);
        PosicionaNovaLinha();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmDocumentoAuto::EditaUnidadeLinear(int modo)
{
    // Made at first use and kept for the life of the screen; the destructor frees it before the
    // rest.
    if (!mFrmUnidLinear) mFrmUnidLinear = std::make_unique<frmUnidLinear>(this);
    frmUnidLinear& f = *mFrmUnidLinear;
    const int r = mLinhaActual;
    f.Titulo = (mNumeracao.TipoMovimento() != 0 ? QStringLiteral("Saída do produto ") : QStringLiteral("Entrada do produto ")) + Texto(cRef, r);
    f.DescUnidade = Texto(cUnid, r).trimmed();
    f.DescUnidadeLinear = Texto(cDescElem, r).trimmed();
    f.ProdutoCodigo = Texto(cRef, r);
    f.ProdutoID = qint32(N(cIdProduto, r));
    f.AdoCn = AdoCn;
    f.DimensaoX = M(cDimX, r);
    f.vQtElementos = M(cNumElem, r).toDouble();
    f.DimensaoY = M(cDimY, r);
    f.DimensaoZ = M(cDimZ, r);
    f.TipoUnidLinear = 1;
    base::servicos().executaJanela(f);
    auto* q = static_cast<CampoValor*>(Editor(cQuant));
    if (f.bOk) {
        // Mode 1 comes from F7 with the editor open, so filling the editor is enough: the normal
        // commit will value the line.
        if (modo == 1) {
            q->setValor(f.vQtTotal);
        } else {
            // The line takes its new quantity now, valued with it: the operator may leave the
            // cell without committing its editor.
            RetiraLinhaTotais(r);
            L(cQuant, r) = f.vQtTotal;
            ValorizaLinha(M(cQuant, r).toDouble(), M(cPvp, r).toDouble(), M(cDesc1, r).toDouble(), M(cDesc2, r).toDouble(),
                          M(cValDesc1, r).toDouble(), M(cValDesc2, r).toDouble(), M(cIva, r).toDouble(), M(cIliquido, r).toDouble(), r);
            q->setValor(DV2004RotinasBase::TextoParaMoeda(DV2004RotinasBase::SQLNumero(Texto(cQuant, r))).toDouble());
        }
        mCampoAlterado = true;
        // Length and number of elements are stored in both modes, because linhaGravador sends them
        // along with the quantity.
        L(cDimX, r) = f.DimensaoX.toDouble();
        L(cNumElem, r) = f.vQtElementos;
    } else if (modo == 0) {
        q->setValor(DV2004RotinasBase::TextoParaMoeda(DV2004RotinasBase::SQLNumero(Texto(cQuant, r))).toDouble());
        mCampoAlterado = true;
    }
}

// ---- products and line valuation --------------------------------------------------------------

bool frmDocumentoAuto::ValidaReferenciaProduto()
{
    const QString t = EditComboRef->text();
    const int r = GridLinhasDoc->currentIndex().row() + 1;
    mLinhaActual = r;
    if (!t.isEmpty()) {
        // The search is run through repeteEmConflito with 3 and the window title, and only a
        // result that is still a failure is shown here.
        const platform::ResultadoDe<bool> achou =
            base::repeteEmConflito([&] { return mProduto.PesquisaRef(t, false); }, 3, windowTitle());
        if (!achou) RotinasPosto::MostraFalha(achou.resultado(), 16, windowTitle());
        // The same product again leaves the line as it is, so its typed quantity, price and
        // discounts are not replaced by the defaults.
        if (mProduto.DadosLidos && mProduto.ID != 0 && !t.trimmed().isEmpty() && qint32(N(cIdProduto, r)) == mProduto.ID) return true;
        return AplicaProdutoLinha();
    }
    // An emptied reference takes the product off the line. Its amounts leave the totals before the
    // cells are cleared, as they could not be read afterwards.
    if (N(cIdProduto, r) != 0) {
        RetiraLinhaTotais(r);
        limpaLinha(r, QStringLiteral(" "));
        L(cRef, r) = QString();
    }
    L(cIdProduto, r) = 0;
    return true;
}

bool frmDocumentoAuto::AplicaProdutoLinha()
{
    // False means that no product was read; the line is untouched and the editor stays open.
    if (!mProduto.DadosLidos) return false;
    const int r = mLinhaActual;
    // Must come before the row is cleared, since it subtracts the amounts still stored in it.
    RetiraLinhaTotais(r);
    const QString ref = Texto(cRef, r);
    limpaLinha(r, QStringLiteral(" "));
    L(cArm, r) = mDadosDoc.ArmazemCod().trimmed();
    L(cIdArmazem, r) = mDadosDoc.ArmazemID();
    mProduto.setArmazem(mDadosDoc.ArmazemID());
    EditTxtDes->setText(mProduto.Designacao);
    L(cRefFicha, r) = mProduto.RefProduto;
    L(cRefForn, r) = mProduto.RefFornecedor;
    L(cDes, r) = mProduto.Designacao;
    L(cIdProduto, r) = mProduto.ID;
    L(cIncIvaPvp, r) = mProduto.IncIvaPvp;
    L(cIncIvaPvp + 1, r) = mProduto.IncIvaPvp1;
    L(cIncIvaPvp + 2, r) = mProduto.IncIvaPvp2;
    L(cIncIvaPvp + 3, r) = mProduto.IncIvaPvp3;
    L(cQtStock, r) = mProduto.QtStock;
    L(cPucFornSemDesc, r) = mProduto.PUCFornecedorSemDesc;
    L(cDesc1Forn, r) = mProduto.Desconto1Forn;
    L(cQtDisponivel, r) = mProduto.QtDisponivel;
    const bool isento = mDadosDoc.IsentoIva() == 1;
    L(cTaxaIva, r) = isento ? 0.0 : mProduto.TaxaIva.toDouble();
    L(cClasseDesc, r) = mProduto.ClasseDescontoProduto;
    // A product without a default quantity starts with 1.
    const double qt = mProduto.QtDefault() != 0 ? mProduto.QtDefault() : 1;
    L(cQuant, r) = qt;
    L(cUnid, r) = mProduto.Unidade();
    const int k = mDadosDoc.TipoPvp();
    L(cPvpRef, r) = k;
    L(cIvaInc, r) = mProduto.IvaInc(k);
    AplicaPrecoProduto(k);
    L(cIva, r) = isento ? 0.0 : mProduto.TaxaIva.toDouble();
    L(cTipoProduto, r) = mProduto.TipoProduto;
    for (int c : {cLinProc, cQtProc, cFoiRes}) L(c, r) = 0;
    for (int c : {cDescDocOrigem, cDtLimite}) L(c, r) = QString();
    for (int c : {cIdLinOrigem, cIdDocOrigem, cLinhaEncomenda}) L(c, r) = 0;
    if (mProduto.UsaUnidadeLinear()) {
        // The default quantity counts elements here and the line quantity is the total length: 3
        // elements of 2,5 give 7,5.
        L(cUsaLinear, r) = 1;
        L(cNumElem, r) = qt;
        L(cQuant, r) = DV2004RotinasBase::TextoParaMoeda(QString::number(qt * mProduto.UniLinearMedida, 'f', 10)).toDouble();
    } else {
        L(cUsaLinear, r) = 0;
        L(cNumElem, r) = 0;
    }
    L(cDescElem, r) = mProduto.UniLinearDesc;
    L(cDimX, r) = mProduto.UniLinearMedida;
    L(cDescDocNumLinhas, r) = mProduto.DescDocNumLinhas;
    L(cControlaStock, r) = mProduto.ControlaStock;
    L(cExistNeg, r) = mProduto.ExistenciaNegativa;
    L(cActivo, r) = mProduto.Activo;
    L(cActualizado, r) = mProduto.Actualizado;
    AplicaDescontosLinha();
    L(cComi, r) = mProduto.Comissao;
    L(cSel, r) = 1;
    L(cGrava, r) = 1;
    // The text lines go in below this one, so r still names the product line when it is valued.
    if (mProduto.DescDocUsa) InsereLinhasDescritivas();
    // Emptied so that the valuation starts from quantity, price and rates, not from amounts of the
    // former product.
    for (int c : {cValDesc1, cValDesc2, cIliquido}) L(c, r) = QString();
    ValorizaLinha(M(cQuant, r).toDouble(), M(cPvp, r).toDouble(), M(cDesc1, r).toDouble(), M(cDesc2, r).toDouble(), 0, 0, M(cIva, r).toDouble(),
                  0, r);
    return true;
}

void frmDocumentoAuto::AplicaPrecoProduto(int k)
{
    const int r = mLinhaActual;
    L(cPvp0, r) = mProduto.Pvp;
    L(cPvp1, r) = mProduto.Pvp1;
    L(cPvp2, r) = mProduto.Pvp2;
    L(cPvp3, r) = mProduto.Pvp3;
    L(cPvpForn, r) = mProduto.PVPFornecedor;
    L(cPucForn, r) = mProduto.PUCFornecedor;
    L(cPuc, r) = mProduto.PUC;
    L(cPmc, r) = mProduto.PMC;
    // A special price goes before the list and sets the reference to -1. Otherwise k from 0 to 7
    // chooses the price, and any other value gives 0.
    if (mProduto.PvpEspecial > 0) {
        L(cPvp, r) = mProduto.PvpEspecial;
        L(cPvpRef, r) = -1;
    } else {
        L(cPvp, r) = k >= 0 && k <= 7 ? mProduto.Preco(k) : 0.0;
    }
}

void frmDocumentoAuto::AplicaDescontosLinha()
{
    const int r = mLinhaActual;
    if (r <= 0) return;
    // The header's first discount goes first, then the product's special one; the second discount
    // comes from the header alone. An absent discount leaves the cell empty rather than 0.
    if (mDadosDoc.Desc1() != 0) L(cDesc1, r) = mDadosDoc.Desc1();
    else if (mProduto.Desc1Especial > 0) L(cDesc1, r) = mProduto.Desc1Especial;
    else L(cDesc1, r) = QString();
    if (mDadosDoc.Desc2() != 0) L(cDesc2, r) = mDadosDoc.Desc2();
    else L(cDesc2, r) = QString();
}

// Subtracts what ValorizaLinha last stored for the line, so it must run before any of those cells
// changes. With a total of 100 and a line of 30 it leaves 70, and a new value of 45 then makes
// 115.
void frmDocumentoAuto::RetiraLinhaTotais(int r)
{
    if (r < 1 || r >= int(mLinhas.size())) return;
    mTotalIliquido -= M(cIliquido, r).toDouble();
    mTotalIva -= M(cTotIva, r).toDouble();
    mTotalDescontos -= M(cTotDesc, r).toDouble();
}

// Values line r in the document currency and adds its amounts to the document totals.
void frmDocumentoAuto::ValorizaLinha(double qt, double pvp, double d1, double d2, double v1, double v2, double iva, double iliquido, int r)
{
    // The calculator keeps its settings between lines, so every input is set again for each one.
    mCalculoLinha.setMoeda(mMoeda.MoedaActual);
    mCalculoLinha.setQuant(qt);
    mCalculoLinha.setPvp(Currency::fromDouble(pvp));
    mCalculoLinha.setTxDE(0, Currency::fromDouble(d1));
    mCalculoLinha.setTxDE(1, Currency::fromDouble(d2));
    mCalculoLinha.setValD1(Currency::fromDouble(v1));
    mCalculoLinha.setValD2(Currency::fromDouble(v2));
    mCalculoLinha.setIva(Currency::fromDouble(iva));
    mCalculoLinha.setIliquido(Currency::fromDouble(iliquido));
    mCalculoLinha.Calculo(mIsentoIva, int(N(cIvaInc, r)));
    // The four results are written to the line so that RetiraLinhaTotais can later take exactly
    // these amounts out.
    L(cIliquido, r) = mCalculoLinha.Iliquido().toDouble();
    L(cLiquido, r) = mCalculoLinha.Liquido().toDouble();
    L(cTotDesc, r) = mCalculoLinha.Descontos().toDouble();
    L(cTotIva, r) = mCalculoLinha.IvaTotal().toDouble();
    // Adds to the totals each time it is called, so valuing a line twice without RetiraLinhaTotais
    // in between would count it twice. The sum is made in Currency to keep binary fractions from
    // piling up.
    mTotalIliquido = (Currency::fromDouble(mTotalIliquido) + mCalculoLinha.Iliquido()).toDouble();
    mTotalIva = (Currency::fromDouble(mTotalIva) + mCalculoLinha.IvaTotal()).toDouble();
    mTotalDescontos = (Currency::fromDouble(mTotalDescontos) + mCalculoLinha.Descontos()).toDouble();
}

void frmDocumentoAuto::CarregaDadosProduto(int r, qint32 idProduto)
{
    // Set again before each search, as CarregaDadosEntidade can have changed this field.
    mProduto.VendedorID = OrdemFaseID;
    const platform::ResultadoDe<bool> achou =
        base::repeteEmConflito([&] { return mProduto.PesquisaID(idProduto, false); }, 3, windowTitle());
    if (!achou) {
        RotinasPosto::MostraFalha(achou.resultado(), 16, windowTitle());
        return;
    }
    // Without a product read the line keeps what the proposal query gave.
    if (!mProduto.DadosLidos) return;
    EditTxtDes->setText(mProduto.Designacao);
    L(cIdProduto, r) = mProduto.ID;
    L(cPvp0, r) = mProduto.Pvp;
    L(cPvp1, r) = mProduto.Pvp1;
    L(cPvp2, r) = mProduto.Pvp2;
    L(cPvp3, r) = mProduto.Pvp3;
    L(cPvpForn, r) = mProduto.PVPFornecedor;
    L(cPucForn, r) = mProduto.PUCFornecedor;
    L(cPuc, r) = mProduto.PUC;
    L(cPmc, r) = mProduto.PMC;
    L(cIncIvaPvp, r) = mProduto.IncIvaPvp;
    L(cIncIvaPvp + 1, r) = mProduto.IncIvaPvp1;
    L(cIncIvaPvp + 2, r) = mProduto.IncIvaPvp2;
    L(cIncIvaPvp + 3, r) = mProduto.IncIvaPvp3;
    L(cQtStock, r) = mProduto.QtStock;
    L(cQtDisponivel, r) = mProduto.QtDisponivel;
    if (mDadosDoc.IsentoIva() == 1) {
        L(cTaxaIva, r) = 0;
        L(cIva, r) = 0;
    } else {
        L(cTaxaIva, r) = mProduto.TaxaIva.toDouble();
        // Once mGravado is set, the tax rate on the line is kept and only the product's own rate
        // is refreshed.
        if (mGravado == 0) L(cIva, r) = mProduto.TaxaIva.toDouble();
    }
    const int t = mNumeracao.TipoPreco();
    // Price type 0 takes PMC; the others count from 1 while the list prices count from 0, so type
    // 1 gives Preco(0). Either way it replaces the price that the proposal query gave.
    L(cPvp, r) = t != 0 ? mProduto.Preco(t - 1) : mProduto.PMC;
    L(cClasseDesc, r) = mProduto.ClasseDescontoProduto;
    L(cTipoProduto, r) = mProduto.TipoProduto;
    L(cUsaLinear, r) = mProduto.UsaUnidadeLinear() ? 1 : 0;
    L(cDescElem, r) = mProduto.UsaUnidadeLinear() ? mProduto.UniLinearDesc : QString();
    L(cControlaStock, r) = mProduto.ControlaStock;
    L(cExistNeg, r) = mProduto.ExistenciaNegativa;
    L(cActivo, r) = mProduto.Activo;
    L(cActualizado, r) = mProduto.Actualizado;
}

// The product's descriptive text: its first line on the product line, the others as comment
// lines after it.
void frmDocumentoAuto::InsereLinhasDescritivas()
{
    const int r = mLinhaActual;
    const int k = mProduto.DescDocNumLinhas;
    if (k <= 0) return;
    L(cDes, r) = mProduto.DescDocLinha(1);
    // b follows the last text line written, so the texts keep their order: with three, the first
    // is on line r and the others on r + 1 and r + 2.
    int b = r;
    for (int i = 2; i <= k; ++i) {
        InserirLinhaVazia(1, b);
        L(cDes, b + 1) = mProduto.DescDocLinha(i);
        ++b;
    }
}

// ---- proposals ---------------------------------------------------------------------------------

bool frmDocumentoAuto::PropoeLinhasFase(qint32 idFase)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mNumLinhasDoc = 0;
    mGrelhaPronta = false;
    // Off while the lines are written, so that proposing them does not mark the document as
    // changed.
    mControlaAlteracoes = false;
    const int mov = mNumeracao.TipoMovimento(), op = mNumeracao.OperacaoStock();
    QString tabela, extra, chave;
    // Direction and stock operation must agree on a table. Any other pair leaves the name empty
    // and ends in the error message below.
    if (mov == 1 && (op == 10 || op == 12)) {
        tabela = QStringLiteral("OrdemFase_In");
        chave = QStringLiteral("IdFaseIn");
        // ABS takes 1 and -1 alike as set, and COALESCE counts a null as not set; lines with
        // either mark are not proposed.
        extra = QStringLiteral(" AND ABS(COALESCE(OFI.NCatFaseIN, 0)) <> 1  AND ABS(COALESCE(OFI.OffStFaseIN, 0)) <> 1 ");
    } else if (mov == 0 && op == 0) {
        tabela = QStringLiteral("OrdemFase_Out");
        chave = QStringLiteral("IdFaseOut");
    }
    try {
        if (tabela.isEmpty()) throw db::DbError(-1, QStringLiteral("Tipo de documento sem material da fase."));
        // Proposes what is still open: 10 planned and 4 recorded give 6, and a line already
        // covered is left out. The table name cannot be bound as a parameter, so it is joined into
        // the text from the fixed names above.
        const db::Recordset rs = AdoCn->OpenRecordset(
            QStringLiteral("SELECT P.PMCProduto AS PvpLinhaDoc, (OFI.Qt - OFI.QtReal) AS QuantLinhaDoc, P.RefProduto, P.DescProduto AS DesProduto, "
                           "P.UnidProduto AS UnidLinhaDoc, OFI.IdProduto, -1 AS PvpRefLinhaDoc, A.CodArmazem, OFI.IdArmazem AS IdArmazemLinhaDoc, "
                           "OFI.Qt AS QtRealLinhaDoc, 0 AS FactorLinhaDoc, OFI.Qt AS QtBase, OFI.NumLinha AS NumLinhaDoc, ? AS ControloUser, "
                           "? AS DtLimiteEncLinhaDoc FROM (")
                + tabela
                + QStringLiteral(" AS OFI LEFT JOIN Produto AS P ON OFI.IdProduto = P.IdProduto) LEFT JOIN Armazem AS A ON OFI.IdArmazem = A.IdArmazem "
                                 " WHERE OFI.IdFase = ? AND (OFI.Qt - OFI.QtReal) > 0 ")
                + extra + QStringLiteral(" ORDER BY OFI.NumLinha, OFI.") + chave,
            {users::userFact().CODIGO, frmRecolha::DataTrabalho().toString(QStringLiteral("yyyy-MM-dd")), idFase});
        if (!rs.ok()) AdoCn->throwLastError();
        mTotalIliquido = mTotalDescontos = mTotalIva = 0;
        // OldMoeda is set to the base currency for the valuation and put back after the loop.
        const qint16 antiga = mMoeda.OldMoeda;
        mMoeda.OldMoeda = config::empresa().MoedaBase;
        mCalculoLinha.setMoeda(mMoeda.MoedaActual);
        if (!rs.Eof()) {
            Barra->setRange(0, rs.RecordCount());
            Barra->setValue(0);
            Barra->show();
        }
        // Moving through the rows needs a copy that can change, as rs is constant.
        db::Recordset linhas = rs;
        int conta = 0;
        for (linhas.MoveFirst(); !linhas.Eof(); linhas.MoveNext()) {
            // The line keeps its number from the phase, so numbers 1 and 4 leave rows 2 and 3
            // empty between them.
            const int r = int(platform::Val(linhas.Text(QStringLiteral("NumLinhaDoc"))));
            if (r < 1) throw db::DbError(-1, QStringLiteral("Número de linha inválido."));
            if (r > mNumLinhas) {
                mNumLinhas = r;
                redimensiona(r);
            }
            Barra->setValue(++conta);
            const auto moeda = [&](const char* c) { return DV2004RotinasBase::TextoParaMoeda(linhas.Text(QString::fromLatin1(c))).toDouble(); };
            // Zero and negative amounts become an empty cell instead of a number.
            const auto positivo = [&](double v) { return v > 0 ? QVariant(v) : QVariant(QString()); };
            const double qt = moeda("QuantLinhaDoc"), real = moeda("QtRealLinhaDoc");
            L(cRef, r) = linhas.Text(QStringLiteral("RefProduto")).trimmed();
            L(cDes, r) = linhas.Text(QStringLiteral("DesProduto")).trimmed();
            L(cQuant, r) = positivo(qt);
            // Kept apart from the quantity so that the tick and the select-all key can restore it
            // after changes.
            L(cQtProposta, r) = positivo(qt);
            L(cQtBase, r) = positivo(moeda("QtBase"));
            L(cUnid, r) = linhas.Text(QStringLiteral("UnidLinhaDoc")).trimmed();
            L(cPvp, r) = moeda("PvpLinhaDoc");
            for (int c : {cDesc1, cDesc2, cComi, cIva, cValDesc1, cValDesc2, cIliquido, cLiquido, cTotDesc, cTotIva}) L(c, r) = QString();
            L(cIdLinhaDoc, r) = 0;
            L(cIdDocumento, r) = 0;
            L(cIdProduto, r) = platform::Val(linhas.Text(QStringLiteral("IdProduto")));
            L(cPvpRef, r) = platform::Val(linhas.Text(QStringLiteral("PvpRefLinhaDoc")));
            L(cQtGasta, r) = positivo(qt);
            L(cArm, r) = linhas.Text(QStringLiteral("CodArmazem")).trimmed();
            L(cIdArmazem, r) = platform::Val(linhas.Text(QStringLiteral("IdArmazemLinhaDoc")));
            // Needs the product id already in the line. It writes price and tax rate, which the
            // valuation at the end uses, and also unit fields that the lines after it deliberately
            // empty.
            if (qint32(N(cIdProduto, r)) > 0) CarregaDadosProduto(r, qint32(N(cIdProduto, r)));
            L(cNumElem, r) = QString();
            L(cDescElem, r) = QString();
            L(cDimX, r) = QString();
            // When the phase gives no planned quantity, the open one is used and the factor is 1.
            L(cQtReal, r) = real != 0 ? real : qt;
            L(cFactor, r) = real != 0 ? QVariant(moeda("FactorLinhaDoc")) : QVariant(1);
            L(cDimY, r) = 0;
            L(cDimZ, r) = 0;
            L(cLinProc, r) = 0;
            L(cQtProc, r) = QString();
            L(cDescDocOrigem, r) = QString();
            L(cIdLinOrigem, r) = QString();
            L(cIdDocOrigem, r) = QString();
            L(cLinhaEncomenda, r) = 0;
            L(cFoiRes, r) = 0;
            L(cDtLimite, r) = linhas.Text(QStringLiteral("DtLimiteEncLinhaDoc"));
            L(cGrava, r) = 1;
            L(cSel, r) = 1;
            L(cTipoCalUni, r) = 0;
            L(cIvaInc, r) = 0;
            L(cObs, r) = QString();
            L(cVol, r) = QStringLiteral("0");
            L(cUser, r) = linhas.Text(QStringLiteral("ControloUser")).trimmed();
            if (mGravado != 0) {
                mTotalIliquido += M(cIliquido, r).toDouble();
                mTotalDescontos += M(cTotDesc, r).toDouble();
                mTotalIva += M(cTotIva, r).toDouble();
            } else {
                ValorizaLinha(M(cQuant, r).toDouble(), M(cPvp, r).toDouble(), M(cDesc1, r).toDouble(), M(cDesc2, r).toDouble(),
                              M(cValDesc1, r).toDouble(), M(cValDesc2, r).toDouble(), M(cIva, r).toDouble(), M(cIliquido, r).toDouble(), r);
            }
            ++mNumLinhasDoc;
        }
        mMoeda.OldMoeda = antiga;
        Barra->hide();
        mAlterado = false;
        mControlaAlteracoes = true;
        releLinhas();
        mGrelhaPronta = true;
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception& e) {
        mGrelhaPronta = false;
        QApplication::restoreOverrideCursor();
        // A database error brings its own number and text; any other exception is shown with -1.
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A PESQUISAR LINHAS DE DOCUMENTO"), d ? d->number() : -1,
                                      d ? d->description() : QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- row operations -------------------------------------------------------------------------------

void frmDocumentoAuto::teclaGrelha(int key, Qt::KeyboardModifiers, bool& consumida)
{
    // With no current cell the row is 0, which both the insert and the delete refuse.
    const int r = GridLinhasDoc->currentIndex().row() + 1;
    switch (key) {
    case Qt::Key_Insert:
        consumida = true;
        InserirLinhaVazia(0, r);
        break;
    case Qt::Key_Delete:
        consumida = true;
        EliminarLinha(r);
        mEdicaoCancelada = true;
        break;
    // Enter and F3 are swallowed here and would otherwise reach the grid; Right, F2, Home and
    // Down, which tecla posts, pass through.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3: consumida = true; break;
    case Qt::Key_F5:
        consumida = true;
        if (MostraMsgBox(QStringLiteral("Ordenar Linhas do Documento por ClasseProduto/Referência.") + QChar(13)
                             + QStringLiteral("(ATENÇÃO: Esta operação NÃO pode ser ANULADA)"),
                         33, kTitulo)
            != 1)
            break;
        OrdenaLinhasDocumento(0);
        releLinhas();
        break;
    default: break;
    }
}

void frmDocumentoAuto::celulaDeixada(int linha, int coluna)
{
    GridLinhasDoc->viewport()->update();
    // Only quantity and price trigger the stock trial, and only while mGravado is 0.
    if ((coluna == cQuant || coluna == cPvp) && mGravado == 0) ControlaStockLinhas(linha);
}

void frmDocumentoAuto::InserirLinhaVazia(int modo, int c)
{
    // The row must exist and the screen must have its entity; in mode 0 rows are not touched.
    if (c <= 0 || c > mNumLinhas || mModoEcra == 0) return;
    const int n = mNumLinhas;
    // The table grows only if its last row is in use. Otherwise that unused row is the one pushed
    // out by the shift below, and the number of rows stays the same.
    if (N(cIdProduto, n) > 0 || !Texto(cDes, n).isEmpty()) {
        mNumLinhas = n + 1;
        mLinhas.resize(size_t(mNumLinhas) + 1);
        mLinhas.back().fill(QString());
    }
    // Mode 0 inserts at the row, any other mode after it.
    const int nova = modo == 0 ? c : c + 1;
    // Runs from the bottom up so that no row is overwritten before it has been copied. Inserting
    // at 5 in 20 rows moves 19 to 20 first and 5 to 6 last.
    for (int g = mNumLinhas; g >= nova + 1; --g) mLinhas[size_t(g)] = mLinhas[size_t(g - 1)];
    limpaLinha(nova, QString());
    if (!mDocNovo) DefinirModoEcra(2);
    releLinhas();
}

void frmDocumentoAuto::EliminarLinha(int a)
{
    if (a < 1 || a > mNumLinhas || mModoEcra == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Done before the rows move up, while row a still holds its own amounts.
    RetiraLinhaTotais(a);
    for (int e = a; e <= mNumLinhas - 1; ++e)
        for (int c = 1; c <= NumColunas; ++c)
            if (c != cNumLinha) L(c, e) = L(c, e + 1);
    // The number of rows stays the same: deleting closes the gap and leaves an empty row at the
    // end.
    limpaLinha(mNumLinhas, QString());
    --mNumLinhasDoc;
    DefinirModoEcra(2);
    releLinhas();
    QApplication::restoreOverrideCursor();
}

namespace {
// Closes each part of a sort key. It sorts after plain letters and digits, so a line with an empty
// reference goes behind those that have one.
const QChar kFim(0xFF);
}

// Two bubble sorts through a spare row: reference and description, then the kind's key over
// the used rows; equal keys keep the first pass's order.
void frmDocumentoAuto::OrdenaLinhasDocumento(int tipo)
{
    const int s = mNumLinhas + 1;
    // The extra row is the place through which two lines are exchanged; it is removed again after
    // the pass.
    redimensiona(s);
    const auto chave = [&](int r) { return Texto(cRef, r) + kFim + Texto(cDes, r).trimmed() + kFim; };
    for (int i = mNumLinhas - 1; i >= 1; --i) {
        bool troca = false;
        for (int j = 1; j <= i; ++j) {
            // Only a strictly greater key swaps, so equal lines keep their order. The second pass
            // relies on this to keep the order by description within one reference.
            if (chave(j) > chave(j + 1)) {
                CopiaLinha(j, s);
                CopiaLinha(j + 1, j);
                CopiaLinha(s, j + 1);
                troca = true;
            }
        }
        // A pass without a swap means that the rest is in order.
        if (!troca) break;
    }
    int u = mNumLinhas;
    while (u > 1 && N(cIdProduto, u) == 0 && Texto(cDes, u).trimmed().isEmpty()) --u;
    redimensiona(mNumLinhas);
    // Only rows up to the last used one go into the second pass, so trailing empty rows stay at
    // the end.
    if (u > 1) OrdenaLinhasPorChave(u, tipo);
}

void frmDocumentoAuto::OrdenaLinhasPorChave(int u, int tipo)
{
    const int s = mNumLinhas + 1;
    redimensiona(s);
    const auto chave = [&](int r) {
        // Kind 1 sorts by reference alone, any other by product type and then reference.
        if (tipo == 1) return Texto(cRef, r).trimmed() + kFim;
        // The type is padded to 10 characters so that the reference starts at the same place in
        // each key. It is compared as text, so type 10 comes before type 2.
        return (Texto(cTipoProduto, r).trimmed() + QString(10, u' ')).left(10) + Texto(cRef, r).trimmed() + kFim;
    };
    for (int i = u - 1; i >= 1; --i) {
        bool troca = false;
        for (int j = 1; j <= i; ++j) {
            if (chave(j) > chave(j + 1)) {
                CopiaLinha(j, s);
                CopiaLinha(j + 1, j);
                CopiaLinha(s, j + 1);
                troca = true;
            }
        }
        if (!troca) break;
    }
    redimensiona(mNumLinhas);
}

// ---- stock trial, validation and the save -----------------------------------------------------

namespace {
LinhaDocProd linhaGravador(const frmDocumentoAuto& f, int r)
{
    using F = frmDocumentoAuto;
    // Both the stock trial and the save build their lines here, so what is tried is read from the
    // cells in the same way as what is written.
    LinhaDocProd l;
    l.IdProduto = qint32(platform::Val(f.Texto(F::cIdProduto, r)));
    l.RefProduto = f.Texto(F::cRef, r).trimmed();
    l.DescProduto = f.Texto(F::cDes, r).trimmed();
    l.UnidProduto = f.Texto(F::cUnid, r).trimmed();
    l.Quantidade = f.Moeda(F::cQuant, r).toDouble();
    l.QtOrigem = f.Moeda(F::cQtProc, r).toDouble();
    l.LinProcOrigem = qint16(platform::Val(f.Texto(F::cLinProc, r)));
    l.IdDocOrigem = qint32(platform::Val(f.Texto(F::cIdDocOrigem, r)));
    l.IdLinOrigem = qint32(platform::Val(f.Texto(F::cIdLinOrigem, r)));
    // Cut to 30 characters before it is handed to the writer.
    l.DescDocOrigem = f.Texto(F::cDescDocOrigem, r).left(30);
    l.LinhaEncomenda = qint16(platform::Val(f.Texto(F::cLinhaEncomenda, r)));
    l.ArmazemID = qint32(platform::Val(f.Texto(F::cIdArmazem, r)));
    l.Preco = f.Moeda(F::cPvp, r);
    l.Desconto1 = f.Moeda(F::cDesc1, r);
    l.Desconto2 = f.Moeda(F::cDesc2, r);
    l.ValDesc1 = f.Moeda(F::cValDesc1, r);
    l.ValDesc2 = f.Moeda(F::cValDesc2, r);
    l.DescElemento = f.Texto(F::cDescElem, r).trimmed();
    l.Comissao = f.Moeda(F::cComi, r);
    l.DimY = f.Moeda(F::cDimY, r).toDouble();
    l.DimZ = f.Moeda(F::cDimZ, r).toDouble();
    l.TaxaIva = f.Moeda(F::cIva, r);
    l.IvaIncluido = qint16(platform::Val(f.Texto(F::cIvaInc, r)));
    l.Iliquido = f.Moeda(F::cIliquido, r);
    l.TotDesc = f.Moeda(F::cTotDesc, r);
    l.TotIva = f.Moeda(F::cTotIva, r);
    l.Liquido = f.Moeda(F::cLiquido, r);
    l.NumLinha = qint16(r); // skipped rows leave their numbers unused
    // What the linear-unit dialog captured, with the line's other columns.
    l.NumElem = f.Moeda(F::cNumElem, r).toDouble();
    l.DimX = f.Moeda(F::cDimX, r).toDouble();
    l.QtReal = f.Moeda(F::cQtReal, r).toDouble();
    l.Factor = f.Moeda(F::cFactor, r).toDouble();
    // An empty or unreadable text gives an invalid date, which stands for no limit date in the
    // line.
    l.DataLimite = QDate::fromString(f.Texto(F::cDtLimite, r).trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    l.Volume = f.Texto(F::cVol, r);
    l.Observacoes = f.Texto(F::cObs, r);
    l.Utilizador = f.Texto(F::cUser, r);
    l.FoiReservada = qint16(platform::Val(f.Texto(F::cFoiRes, r)));
    l.TipoCalUni = qint16(platform::Val(f.Texto(F::cTipoCalUni, r)));
    l.PVPRef = qint32(platform::Val(f.Texto(F::cPvpRef, r)));
    return l;
}
} // namespace

void frmDocumentoAuto::ControlaStockLinhas(int linha)
{
    // Lines without a product and document types that do not move stock have nothing to try.
    if (linha < 1 || linha > mNumLinhas || N(cIdProduto, linha) <= 0 || !mNumeracao.MovStock()) return;
    GravadorDocProducao g;
    g.AdoCn = AdoCn;
    g.OrdemProdID = mDadosDoc.EntidadeID();
    g.OrdemFaseID = OrdemFaseID;
    g.TipoMovimento = TipoMovimento;
    g.DataMov = DataMov->date();
    g.ArmazemID = mDadosDoc.ArmazemID();
    g.CodigoTipo = mNumeracao.CODIGO();
    g.IdDocumento = mIdDocumento;
    g.Linhas.resize(size_t(linha));
    g.Linhas[size_t(linha - 1)] = linhaGravador(*this, linha);
    // Three outcomes: a failure marks the line and is shown, true clears the mark, and false
    // leaves the mark as it was.
    const platform::ResultadoDe<bool> r = g.ControlaStockLinha(linha);
    if (r && !*r) return;
    L(cErroStock, linha) = r ? 0 : 1;
    if (!r) {
        RotinasPosto::MostraFalha(r.resultado(), 64, kTitulo);
        GridLinhasDoc->setFocus();
    }
    GridLinhasDoc->viewport()->update();
}

bool frmDocumentoAuto::ValidarGravarDocumento(bool FecharFase)
{
    // The operator may have changed the date since the header was filled, so it is read again from
    // the screen.
    mDadosDoc.setDtEmissao(QDateTime(DataMov->date(), QTime()));
    const auto recusa = [&](const QString& m, const QString& titulo = kTitulo) {
        MostraMsgBox(m, 64, titulo);
        return false;
    };
    // The tests run from the cheap to the costly, and each refusal brings forward the tab
    // concerned where there is one.
    if (mDadosDoc.EntidadeID() == 0) {
        EcrTabCliArt->setCurrentIndex(0);
        return recusa(QStringLiteral("Operação Impossivel.") + QChar(13) + QStringLiteral("Tem de Seleccionar ") + mTabelaEntidade + u'.');
    }
    if (mNumeracao.TipoEntidade() == 0 && mNumeracao.OperacaoStock() == 12 && mDadosDoc.ArmazemID() == 0) {
        EcrTabLocal->setCurrentIndex(0);
        return recusa(QStringLiteral("TEM DE DEFINIR O ARMAZEM."));
    }
    if (OrdemFaseID == 0) {
        EcrTabCliArt->setCurrentIndex(0);
        return recusa(QStringLiteral("TEM DE DEFINIR A FASE."));
    }
    releLinhas();
    GravadorDocProducao g;
    for (int r = 1; r <= mNumLinhas; ++r) {
        // Written: marked, with a quantity, and a product or a text.
        if (qRound(N(cGrava, r)) != 1 || M(cQuant, r) <= Currency()) continue;
        // A comment line passes with its text alone, but it too needs the mark and a quantity
        // tested just above.
        if (N(cIdProduto, r) <= 0 && Texto(cDes, r).trimmed().isEmpty()) continue;
        g.Linhas.push_back(linhaGravador(*this, r));
    }
    // Refusals that save nothing answer false, so the screen stays open with the document.
    if (!g.AgrupaIvaDocumento()) return recusa(QStringLiteral("Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes."));
    // The tax grouped over the lines to be saved replaces the running total, which also held lines
    // left out.
    mTotalIva = g.TotalIva.toDouble();
    if (mNumeracao.MovStock() && config::configBase().TemArmazens && mNumeracao.OperacaoStock() != 12 && mDadosDoc.ArmazemID() == 0)
        return recusa(QStringLiteral("TEM DE INDICAR O ARMAZEM AO QUAL SE REFERE O DOCUMENTO."));
    // Gross 100, discounts 10 and tax 20,70 give 110,70. The credit limit is checked on this
    // amount, converted to the base currency if the document is in another.
    double total = mTotalIliquido - mTotalDescontos + mTotalIva;
    if (mMoeda.MoedaActual != config::empresa().MoedaBase) total = mMoeda.ConversorBase(total, 0);
    if (mDadosDoc.EntidadeID() < 1) {
        EcrTabCliArt->setCurrentIndex(0);
        return recusa(QStringLiteral("Operação Impossivel.") + QChar(13) + QStringLiteral("Tem de Seleccionar o ") + mTabelaEntidade + u'.');
    }
    // The credit checks go by the movement date, not by the working date given when the order was
    // loaded.
    mCredito.DATA = DataMov->date();
    // A search that failed counts as overdue, as the credit screen has always told it.
    const platform::ResultadoDe<bool> atraso = mCredito.DocumentosEmAtraso(true, mNumeracao.LimiteCredito());
    if (!atraso) mostraFalhaCredito(mCredito, atraso.resultado());
    if (!atraso || *atraso)
        return recusa(QStringLiteral("O ") + mTabelaEntidade + QStringLiteral(" Excedeu o Maximo de Dias de Crédito."), QStringLiteral("CONTROLO DE CRÉDITO"));
    // Open orders that do not read leave the limit unchecked: nothing is saved on it.
    const platform::ResultadoDe<bool> cabe = mCredito.Podefacturar(Currency::fromDouble(total), false, 0);
    // A check that could not be made is told by the error itself, so no second message about the
    // limit follows.
    if (!cabe) {
        mostraFalhaCredito(mCredito, cabe.resultado());
        return false;
    }
    if (!*cabe)
        return recusa(QStringLiteral("O ") + mTabelaEntidade + QStringLiteral(" Excedeu o limite de Crédito."), QStringLiteral("CONTROLO DE CRÉDITO"));
    mAGravar = true;
    mGravado = 1;
    Barra->hide();
    if (!DV2004RotinasBase::MostraInfo(QStringLiteral("CONFIRMA ESTA OPERAÇÃO"), QStringLiteral("Documento de Produção"), 3, 0, -1, -1)) return false;
    return GravarDocumentoProducao(FecharFase);
}

bool frmDocumentoAuto::GravarDocumentoProducao(bool FecharFase)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read before the save, so the choice made at the moment of confirming is the one that counts
    // after it.
    const bool imprime = chkImp->checkState() == Qt::Checked;
    GravadorDocProducao g;
    g.AdoCn = AdoCn;
    g.OrdemProdID = mDadosDoc.EntidadeID();
    g.OrdemFaseID = OrdemFaseID;
    g.OrdemFaseNumero = OrdemFaseNumero;
    g.TipoMovimento = TipoMovimento;
    g.DataMov = DataMov->date();
    g.ArmazemID = mDadosDoc.ArmazemID();
    g.CodigoTipo = mNumeracao.CODIGO();
    g.TabelaEntidade = mTabelaEntidade;
    g.ModoDocumento = short(mModoDocumento);
    g.ArmazemDestino = mArmazemDestino;
    for (int r = 1; r <= mNumLinhas; ++r) {
        // The same test as in ValidarGravarDocumento; the two must stay alike, or the lines saved
        // would differ from those whose tax was checked.
        if (qRound(N(cGrava, r)) != 1 || M(cQuant, r) <= Currency()) continue;
        if (N(cIdProduto, r) <= 0 && Texto(cDes, r).trimmed().isEmpty()) continue;
        g.Linhas.push_back(linhaGravador(*this, r));
    }
    // Header and currency go over as they stand on the screen, so everything typed must be in
    // mDadosDoc by now.
    g.Dados = mDadosDoc;
    g.Moeda = mMoeda;
    g.IsentoIva = qint16(mIsentoIva);
    g.LinhasTabela = mNumLinhas;
    g.DataTrabalho = frmRecolha::DataTrabalho();
    Barra->setRange(0, 4);
    Barra->setValue(0);
    Barra->show();
    // One step for each row, four fixed ones, one more for an account movement and a second round
    // of rows for stock: 20 rows with both give 20 + 4 + 1 + 20 = 45.
    Barra->setRange(0, mNumLinhas + 4 + (mNumeracao.MovimentoCC() != 0 ? 1 : 0) + (mNumeracao.MovStock() ? mNumLinhas : 0));
    g.Avanca = [this](int n) {
        // Limited to the maximum, so more steps than foreseen do not push the bar past its end.
        Barra->setValue(std::min(Barra->maximum(), Barra->value() + n));
        Barra->repaint(); // painted now: no events run inside the unit
    };
    const platform::ResultadoDe<DocProducaoGravado> gravado = g.Gravar(FecharFase);
    Barra->setValue(0);
    Barra->hide();
    // The waiting cursor is taken off before any message, on success and failure alike.
    QApplication::restoreOverrideCursor();
    // On failure the screen stays open with its lines, and the focus returns to the grid for
    // another try.
    if (!gravado) {
        mAGravar = false;
        RotinasPosto::MostraFalha(gravado.resultado(), 16, kTitulo);
        GridLinhasDoc->setFocus();
        releLinhas();
        return false;
    }
    // The number and id exist only from here on. They are copied to the header as well, and the
    // print finds the document by this id.
    mIdDocumento = gravado->IdDocumento;
    mNumeroDocumento = gravado->NumDocumento;
    mTotalComissao = gravado->TotalComissao.toDouble();
    mDadosDoc.setRefExterna(gravado->RefExterna);
    mDadosDoc.setID(mIdDocumento);
    mDadosDoc.setNumero(mNumeroDocumento);
    mIdTipoDoc = mNumeracao.IdTipoDoc();
    if (mNumLinhasDoc > mNumeracao.NumLinhas()) PropoeLinhasFase(OrdemFaseID);
    mAlterado = false;
    // Mode 1 disables both save keys for the document just written.
    DefinirModoEcra(1);
    mModoDocumento = 0;
    // Printing comes last, and its outcome does not change the answer: the document is saved
    // either way.
    if (imprime) ImprimeDocumentoGravado(1);
    return true;
}

void frmDocumentoAuto::ImprimeDocumentoGravado(short tipoImpressao)
{
    const QString filtro = QStringLiteral("IdDocumento = %1").arg(mIdDocumento);
    // A model made up of blanks counts as none.
    const QString modelo = mModeloImpressao.trimmed().isEmpty() ? QString() : mModeloImpressao;
    const QString naoImpresso = impressao::gravadoNaoImpresso();
    // The document stands: a connection ended under its print is told with that, never as
    // something to repeat.
    db::causa::Gravado depois(naoImpresso);
    bool impresso = false;
    // A print function set by the caller takes the place of the standard printing; both answer
    // whether the document was printed.
    if (Imprime) {
        impresso = Imprime(mNumeracao, filtro, modelo);
    } else {
        qint16 tipo = tipoImpressao;
        QString email, ficheiro;
        bool paginas = clsVunkeCfg::instancia().CfgPosto().PageByPage();
        impresso = impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(mNumeracao, filtro, tipo, QStringLiteral("IdDocumento"), modelo,
                                                                        QString(), false, QString(), QString(), -1, -1, email, ficheiro,
                                                                        false, 0, Currency(0), false, false, -1, paginas));
    }
    // The print's own words first; the operator also learns the saved document is unprinted.
    if (!impresso) MostraMsgBox(naoImpresso, 64, windowTitle());
}
