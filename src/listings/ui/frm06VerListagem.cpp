/*
 * Runs one listing from its SQL script to a grid, a report or an export. Carrega reads the
 * definition and makes one input per marker; ExecutaListagem puts the typed values into the
 * script, runs its command blocks and keeps the final query in trabalho_. InicializaGrelha adds
 * filter and period to that query and starts a reader, whose pages arrive in recebePagina until
 * terminaLeitura. MostraPainel switches between parameters (0), grid (1) and report (2). The
 * isolada_ flag leaves out editing, rules, document actions and the CSV export.
 */
#include "listings/ui/frm06VerListagem.h"
#include "listings/ui/AvisosMapa.h"
#include "listings/ui/EntradasListagem.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/LigacaoUtilizador.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "exchange/ui/frm07Export.h"
#include "exchange/ui/frmExportCSV.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/LeituraListagem.h"
#include "listings/ui/BarraBotoesListagem.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "posting/cls06Regra.h"
#include "print/RotinasImpressao.h"
#include "print/report/Relatorio.h"
#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/report/ui/PainelVisualizador.h"
#include "print/report/ui/VisorRelatorio.h"
#include "listings/report/ui/ar2004Mapas.h"
#include "ui/RotinasAjuda.h"
#include "ui/RotinasImagem.h"
#include "widgets/frm2004Filtrar.h"
#include "users/cls2004UserFact.h"
#include "widgets/FonteGrelha.h"
#include "widgets/GrelhaDV.h"
#include "widgets/cls2004ViewGrelha.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004Procurar.h"
#include "widgets/frm2004VerColunas.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <set>

namespace {

const QString Titulo = QStringLiteral("Dorvamelix");

// An edited value not written: a refusal or a row gone in the information box as before, the
// engine's failure in the error box with its words, so the error log keeps them.
void mostraFalhaEscrita(const platform::Resultado& f)
{
    if (f.tipo() == platform::Falha::Motor || f.tipo() == platform::Falha::Incerta) DV2004RotinasBase::MostraErro(f.texto(), -1, f.textoMotor());
    else DV2004RotinasBase::MostraInfo(f.texto(), Titulo, 1);
}

// The rows read so far (the screen keeps no other copy), with the values written back by the
// editable columns: a row written shows its new values (escritas, by data row) without the
// rows being copied again.
class FonteListagem : public widgets::FonteRecordset {
public:
    // decimais_ is read through Linhas() because rs has already been moved into the base by then.
    // escritas is only pointed to, so the map has to outlive this source.
    FonteListagem(db::Recordset rs, QStringList campos, std::function<bool(int dados, const QString&, const QVariant&)> escreve,
                  const std::map<int, std::vector<QVariant>>* escritas)
        : FonteRecordset(std::move(rs)), campos_(std::move(campos)), decimais_(Linhas().Decimais()), escreve_(std::move(escreve)),
          escritas_(escritas) {}
    // Written rows are looked up by AbsolutePosition, the key under which the writer stores them,
    // and not by i. For such a row the result points to linha_, which the next written row
    // overwrites, so a caller must not hold two of them at once.
    const db::Recordset* Linha(int i) override
    {
        const db::Recordset* r = FonteRecordset::Linha(i);
        if (!r || !escritas_) return r;
        auto e = escritas_->find(r->AbsolutePosition());
        if (e == escritas_->end()) return r;
        linha_ = db::Recordset::deValores(campos_, {e->second}, decimais_);
        return &linha_;
    }
    // A data row's values as shown (written ones first); empty past the last row.
    std::vector<QVariant> Valores(int dados) const
    {
        if (escritas_)
            if (auto e = escritas_->find(dados); e != escritas_->end()) return e->second;
        const std::vector<QVariant>* l = Linhas().LinhaDados(dados);
        return l ? *l : std::vector<QVariant>{};
    }
    // Turns i into the data position before handing the write on; false when there is no such row
    // or no writer.
    bool Escreve(int i, const QString& campo, const QVariant& valor) override
    {
        const db::Recordset* r = FonteRecordset::Linha(i);
        return r && escreve_ && escreve_(r->AbsolutePosition(), campo, valor);
    }

private:
    QStringList campos_;
    std::vector<bool> decimais_;
    std::function<bool(int, const QString&, const QVariant&)> escreve_;
    const std::map<int, std::vector<QVariant>>* escritas_;
    db::Recordset linha_;
};

// Reads a cell as a 32-bit id. Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4; a
// value outside the range, such as 3000000000, gives 0 instead of overflowing in the cast.
qint32 inteiroDe(const QVariant& v)
{
    const double d = std::nearbyint(platform::Val(v.isValid() ? db::Recordset::textOf(v) : QString()));
    return d > 2147483647.0 || d < -2147483648.0 ? 0 : qint32(d);
}

} // namespace

// Without the flag the viewer is the full one, with editing, rules and document actions.
frm06VerListagem::frm06VerListagem(QWidget* parent) : frm06VerListagem(false, parent) {}

frm06VerListagem::frm06VerListagem(bool isolada, QWidget* parent) : QDialog(parent), isolada_(isolada)
{
    setWindowTitle(QStringLiteral("Ver Listagem"));
    constroi();
    // ExecutaListagem starts this just before it shows the grid pane, so the pane can be painted
    // before PrimeiroPreenchimento begins its work.
    Timer1.setInterval(300);
    Timer1.setSingleShot(true);
    // Carrega starts this timer instead of running the listing directly, so that it can return and
    // restore the cursor before the script begins.
    TimerAuto.setInterval(10);
    TimerAuto.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &frm06VerListagem::PrimeiroPreenchimento);
    connect(&TimerAuto, &QTimer::timeout, this, &frm06VerListagem::IniciaExecucaoAutomatica);
}

frm06VerListagem::~frm06VerListagem()
{
    // The reader is told to stop before the tables are dropped, as it may still be reading them.
    // Nothing is dropped after a failed load, because ExecutaListagem then refuses to run a
    // script.
    if (leitura_) leitura_->Cancela();
    if (cn_ && carregada_) obCmdSQL.DropTables(*cn_);
}

// Null for a key the bars do not have. The parameter bar's buttons are kept under a prefix, so
// "SAIR" is the data pane's button and "PAR_SAIR" the parameter pane's.
QToolButton* frm06VerListagem::Botao(const QString& chave) const
{
    auto i = botoes_.find(chave);
    return i == botoes_.end() ? nullptr : i->second;
}

// Builds the three panes side by side in one body widget and leaves it to MostraPainel, called
// last, to show one of them. It runs from the constructor, before the definition is read, so only
// isolada_ can decide what is made here; what depends on the script is removed or renamed later by
// LerConfiguracaoListagem.
void frm06VerListagem::constroi()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // A keyed toolbar; from the key quebra on, the buttons take a second row.
    const auto barra = [this](QWidget* dono, const std::vector<std::pair<const char*, const char*>>& chaves, bool par,
                              const char* quebra = nullptr) {
        auto* vb = new QVBoxLayout(dono);
        vb->setContentsMargins(2, 2, 2, 2);
        vb->setSpacing(1);
        auto* h = new QHBoxLayout;
        vb->addLayout(h);
        h->setSpacing(1);
        for (const auto& [k, dica] : chaves) {
            const QString chave = QString::fromLatin1(k);
            // This test comes before the COMBO branch, so with COMBO as the break key the view box
            // itself opens the second row and the buttons after it stay beside it.
            if (quebra && chave == QLatin1String(quebra)) {
                h->addStretch(1);
                h = new QHBoxLayout;
                h->setSpacing(1);
                vb->addLayout(h);
            }
            if (chave == u"COMBO") {
                cbViews = new QComboBox(dono);
                cbViews->setObjectName(QStringLiteral("cbViews"));
                cbViews->setMinimumSize(140, 34);
                h->addWidget(cbViews);
                continue;
            }
            auto* t = new QToolButton(dono);
            t->setObjectName(chave);
            t->setText(QString::fromUtf8(dica).isEmpty() ? chave : QString::fromUtf8(dica));
            t->setToolTip(QString::fromUtf8(dica));
            t->setFocusPolicy(Qt::NoFocus);
            t->setMinimumHeight(34);
            h->addWidget(t);
            botoes_[(par ? QStringLiteral("PAR_") : QString()) + chave] = t;
            // The lambda keeps its own copy of the key. The two bars need separate handlers
            // because both have SAIR and HELP.
            connect(t, &QToolButton::clicked, this, [this, chave, par] { par ? FerramentaPar(chave) : Ferramenta(chave); });
        }
        h->addStretch(1);
    };
    // Parameter-pane toolbar.
    TbarPar = new QWidget(this);
    barra(TbarPar, {{"LISTAR", "Lista"}, {"SAIR", "Sair"}, {"HELP", "Ajuda"}}, true);
    v->addWidget(TbarPar);
    // Data-pane toolbar.
    TBar = new QWidget(this);
    std::vector<std::pair<const char*, const char*>> t = {
        {"REFRESCAR", "Refrescar"}, {"COLUNAS", "Colunas"}, {"AGRUPAR", "Grupos Sim/Não"}, {"FILTRAR", "Filtrar"},
        {"PROCURAR", "Procurar"}, {"ORDENAR", "Ordenar"}, {"PREVIEW", "Pré-Visualizar"}, {"IMPRIMIR", "Imprimir"},
        {"COMBO", ""}, {"LAYOUT", "Guardar Vista"}, {"MOVETOP", "Primeiro"}, {"MOVEPREV", "Anterior"},
        {"MOVENEXT", "Seguinte"}, {"MOVEBOTTOM", "Último"}, {"ANTERIOR", "Volta a ecrã de parâmetros"}};
    if (!isolada_) {
        t.push_back({"EXPORTAR", "Exportar"});
        t.push_back({"ABOUT", "Informações sobre a Listagem"});
    }
    t.push_back({"HELP", "Ajuda"});
    t.push_back({"SAIR", "Sair"});
    barra(TBar, t, false, "COMBO");
    Botao(QStringLiteral("AGRUPAR"))->setCheckable(true);
    // Short texts on the buttons, the full text as the tip.
    for (const auto& [k, txt] : std::vector<std::pair<QString, QString>>{
             {"MOVETOP", "|<"}, {"MOVEPREV", "<"}, {"MOVENEXT", ">"}, {"MOVEBOTTOM", ">|"}, {"ANTERIOR", "Parâm."},
             {"PREVIEW", "Pré-Visualizar"}, {"LAYOUT", "Guardar Vista"}, {"AGRUPAR", "Grupos"}, {"ABOUT", "Sobre"}, {"EXPORTAR", "Exportar CSV"}})
        if (QToolButton* b = Botao(k)) b->setText(txt);
    for (auto& [k, b] : botoes_) {
        // Measured after the short texts are set, since the width follows the text. The prefix
        // PAR_ is four characters long and is cut off, so both bars ask for the same picture for
        // SAIR.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 14);
        const QPixmap p = base::servicos().imagemLista(QStringLiteral("imgV2012"), k.startsWith(QStringLiteral("PAR_")) ? k.mid(4) : k);
        if (!p.isNull()) b->setIcon(QIcon(p)); // a missing picture is skipped
    }
    v->addWidget(TBar);
    auto* corpo = new QWidget(this);
    auto* hc = new QHBoxLayout(corpo);
    hc->setContentsMargins(0, 0, 0, 0);
    v->addWidget(corpo, 1);

    // Parameter pane.
    frVer = new QWidget(corpo);
    auto* vv = new QVBoxLayout(frVer);
    frMapa = new QFrame(frVer);
    static_cast<QFrame*>(frMapa)->setFrameShape(QFrame::StyledPanel);
    auto* vm = new QVBoxLayout(frMapa);
    lblTitulo[1] = new QLabel(frMapa);
    lblTitulo[1]->setAlignment(Qt::AlignCenter);
    QFont f = lblTitulo[1]->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lblTitulo[1]->setFont(f);
    vm->addWidget(lblTitulo[1]);
    auto* id = new QHBoxLayout;
    LisNum = new QLineEdit(frMapa);
    LisVer = new QLineEdit(frMapa);
    LisData = new QLineEdit(frMapa);
    for (auto [rot, e] : {std::pair{"Nº ", LisNum}, std::pair{"Versão", LisVer}, std::pair{"de", LisData}}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(110);
        id->addWidget(new QLabel(QString::fromUtf8(rot), frMapa));
        id->addWidget(e);
    }
    id->addStretch(1);
    auto* fundo = new QWidget(frMapa);
    fundo->setFixedSize(90, 60);
    lblFundoImg = new QLabel(fundo);
    lblFundoImg->setGeometry(0, 0, 90, 60);
    lblFundoImg->setFrameShape(QFrame::Panel);
    ImgLis = new QLabel(fundo);
    ImgLis->hide();
    id->addWidget(fundo);
    vm->addLayout(id);
    frFiltro = new QWidget(frMapa);
    auto* gf = new QGridLayout(frFiltro);
    gf->setContentsMargins(4, 4, 4, 4);
    lblMsg = new QLabel(QStringLiteral("LISTAGEM SEM PARÂMETROS"), frFiltro);
    lblMsg->setAlignment(Qt::AlignCenter);
    // Row 0 belongs to the message; CriaCampo therefore starts at row 1.
    gf->addWidget(lblMsg, 0, 0, 1, 4);
    // CriaCampo puts field u in row u / 2 + 1, so the stretching row 99 would be shared only from
    // the 197th field on.
    gf->setRowStretch(99, 1); // the fields from the top
    vm->addWidget(frFiltro, 1);
    Barra = new QProgressBar(frMapa);
    Barra->hide();
    vm->addWidget(Barra);
    auto* bh = new QHBoxLayout;
    botao[0] = new QPushButton(QStringLiteral("&Lista de Dados (F12)"), frMapa);
    botao[1] = new QPushButton(QStringLiteral("&Fechar"), frMapa);
    for (QPushButton* b : botao) {
        b->setMinimumSize(150, 44);
        bh->addWidget(b);
    }
    vm->addLayout(bh);
    connect(botao[0], &QPushButton::clicked, this, &frm06VerListagem::ExecutaListagem);
    connect(botao[1], &QPushButton::clicked, this, &QDialog::close);
    frMapa->setMinimumWidth(660);
    frMapa->setMaximumWidth(720);
    vv->addWidget(frMapa, 1, Qt::AlignHCenter);
    hc->addWidget(frVer, 1);

    // Data pane: the button bar and the grid.
    FrBTBar = new QWidget(corpo);
    auto* vb = new QVBoxLayout(FrBTBar);
    vb->setContentsMargins(0, 0, 0, 0);
    BTBar = new BarraBotoesListagem(FrBTBar);
    vb->addWidget(BTBar);
    FrBTBar->setFixedWidth(178);
    // DATA and the group ACCOES depend on tags that only LerConfiguracaoListagem reads, and the
    // standalone viewer does not call it.
    if (isolada_) {
        BTBar->AdicionaGrupo(QStringLiteral("GRELHA"), QStringLiteral("Operações"), QStringLiteral("Configurar Colunas"));
    } else {
        BTBar->AdicionaGrupo(QStringLiteral("GRELHA"), QStringLiteral("Lista "), QStringLiteral("Configurar Colunas"));
        BTBar->AdicionaItem(QStringLiteral("GRELHA"), QStringLiteral("DATA"), QStringLiteral("Período Consulta"));
    }
    BTBar->AdicionaItem(QStringLiteral("GRELHA"), QStringLiteral("GRUPO"), QStringLiteral("Criar Grupos"));
    BTBar->AdicionaItem(QStringLiteral("GRELHA"), QStringLiteral("ABRIR"), QStringLiteral("Abrir Grupos"));
    BTBar->AdicionaItem(QStringLiteral("GRELHA"), QStringLiteral("FECHAR"), QStringLiteral("Fechar Grupos"));
    BTBar->AdicionaItem(QStringLiteral("GRELHA"), QStringLiteral("VISUALIZAR"), QStringLiteral("Pré-Visualizar Listagem"));
    BTBar->AdicionaItem(QStringLiteral("GRELHA"), QStringLiteral("IMPRIMIR"), QStringLiteral("Imprimir Listagem"), QStringLiteral("Impirmir Listagem"));
    if (!isolada_) {
        BTBar->AdicionaGrupo(QStringLiteral("ACCOES"), QStringLiteral("Operações"));
        // LerConfiguracaoListagem later gives these items the listing's own captions, where it has
        // them, and removes those whose tag is absent.
        BTBar->AdicionaItem(QStringLiteral("ACCOES"), QStringLiteral("PREVER"), QStringLiteral("Visualizar Documento"));
        BTBar->AdicionaItem(QStringLiteral("ACCOES"), QStringLiteral("DOCUMENTO"), QStringLiteral("Alterar Dados Documento"), {}, QStringLiteral("ALTERAR"));
        BTBar->AdicionaItem(QStringLiteral("ACCOES"), QStringLiteral("IMPVER"), QStringLiteral("New Button"), {}, QStringLiteral("VERCFG"));
        BTBar->AdicionaItem(QStringLiteral("ACCOES"), QStringLiteral("EMAIL"), QStringLiteral("New Button"));
    }
    // The bar's own pictures by key; the sale screen's pictures replace some of them when the
    // viewer opens (ConfiguraIconesBarra).
    {
        const auto desenho = [this](const char* tema, QStyle::StandardPixmap padrao) {
            return QIcon::fromTheme(QString::fromLatin1(tema), style()->standardIcon(padrao));
        };
        const std::vector<std::pair<const char*, QIcon>> icones = {
            {"CARTAO", desenho("contact-new", QStyle::SP_FileDialogInfoView)},
            {"ALTERAR", desenho("document-edit", QStyle::SP_FileDialogDetailedView)},
            {"GRUPO", desenho("view-list-tree", QStyle::SP_FileDialogListView)},
            {"ABRIR", desenho("go-down", QStyle::SP_ArrowDown)},
            {"FECHAR", desenho("go-up", QStyle::SP_ArrowUp)},
            {"VISUALIZAR", desenho("document-print-preview", QStyle::SP_FileDialogContentsView)},
            {"IMPRIMIR", desenho("document-print", QStyle::SP_DialogSaveButton)},
            {"PREVER", desenho("document-open", QStyle::SP_FileIcon)},
            {"EMAIL", desenho("mail-send", QStyle::SP_DirLinkIcon)}};
        for (const auto& [k, i] : icones) {
            const QString chave = QString::fromLatin1(k);
            // The standalone viewer's list has neither ALTERAR, PREVER nor EMAIL.
            if (isolada_ && (chave == u"ALTERAR" || chave == u"PREVER" || chave == u"EMAIL")) continue;
            BTBar->setIcone(chave, i);
        }
    }
    connect(BTBar, &BarraBotoesListagem::ItemClick, this, &frm06VerListagem::ItemBarra);
    hc->addWidget(FrBTBar);
    FrDados = new QWidget(corpo);
    auto* vd = new QVBoxLayout(FrDados);
    vd->setContentsMargins(2, 2, 2, 2);
    lblTitulo[0] = new QLabel(QStringLiteral("LISTA DE DADOS"), FrDados);
    lblTitulo[0]->setFont(f);
    vd->addWidget(lblTitulo[0]);
    GridEX1 = new widgets::GrelhaDV(FrDados);
    GridEX1->setObjectName(QStringLiteral("GridEX1"));
    GridEX1->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridEX1->setSelectionMode(QAbstractItemView::SingleSelection);
    // With the focus in the grid, Escape goes to the grid first and not to the dialog, so
    // eventFilter catches it there.
    GridEX1->installEventFilter(this);
    vd->addWidget(GridEX1, 1);
    auto* hl = new QHBoxLayout;
    lblLeitura = new QLabel(FrDados);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), FrDados);
    btCancelar->setMinimumHeight(36);
    btCancelar->hide();
    hl->addWidget(lblLeitura, 1);
    hl->addWidget(btCancelar);
    vd->addLayout(hl);
    connect(btCancelar, &QPushButton::clicked, this, &frm06VerListagem::CancelaLeitura);
    hc->addWidget(FrDados, 1);

    // Report pane.
    arv = new report::PainelVisualizador(report::PainelVisualizador::Tipo::Grelha, corpo);
    arv->TeclasComPainelOculto = false; // the parameter and grid panes have keys of their own
    // The report pane only names the command and the screen carries it out. F12 and ESCONDE go
    // back to the grid without reading it again; F5 prints here, while on the grid it starts a new
    // reading.
    arv->Comando = [this](const QString& k) {
        if (k == u"SAIR") close();
        else if (k == u"F12" || k == u"ESCONDE") MostraPainel(1);
        else if (k == u"F5") ImprimeRelatorio();
        else if (k == u"HELP") {
            QString ficheiro;
            DV2004RotinasBase::MostraAjuda(this, 0, ficheiro);
        }
    };
    arv->PedeExportacao = [this](const QString& tipo) { PedeExportacao(tipo); };
    hc->addWidget(arv, 1);

    // Grid events.
    connect(GridEX1, &widgets::GrelhaDV::CabecalhoColunaClick, GridEX1, &widgets::GrelhaDV::OrdenaPorColuna);
    // A column taken as a group level is hidden in the rows; shown again when the level goes.
    connect(GridEX1, &widgets::GrelhaDV::AgrupamentoMudou, this, [this] {
        // Put off to the next turn of the event loop, so that the columns are not changed while
        // the grid is still in the middle of sending its signal.
        QTimer::singleShot(0, this, [this] {
            std::set<int> agora;
            for (const auto& g : GridEX1->Definicoes().ChavesGrupo) agora.insert(g.IndiceColuna);
            bool muda = false;
            for (auto& c : GridEX1->Colunas()) {
                const bool grupo = agora.count(c.Indice) > 0, antes = agrupadas_.count(c.Indice) > 0;
                // Only a column whose grouped state changed is touched, and only if its visibility
                // does not fit yet. Column 3 joining a group while visible has grupo = true, antes
                // = false and Visivel = true, so it is hidden; when it leaves, grupo and Visivel
                // are both false and it is shown.
                if (grupo != antes && c.Visivel == grupo) {
                    c.Visivel = !grupo;
                    muda = true;
                }
            }
            // Stored before Aplica, so that another signal caused by it would find nothing
            // changed.
            agrupadas_ = agora;
            if (muda) GridEX1->Aplica();
        });
    });
    connect(GridEX1, &widgets::GrelhaDV::EdicaoCelula, this, &frm06VerListagem::editaCelula);
    connect(GridEX1, &widgets::GrelhaDV::DuploClique, this, [this](int linha, int coluna) {
        // The signal counts columns from 1, the vector from 0. TipoEdicao gives 0 for a column
        // that cannot be edited.
        if (!isolada_ && coluna >= 1 && coluna <= GridEX1->ColunasCount() &&
            SQLGrelhaListagem::TipoEdicao(GridEX1->Colunas()[size_t(coluna - 1)].CampoDados))
            GridEX1->IniciaEdicao(linha, coluna);
    });
    GridEX1->EdicaoExterna = !isolada_;
    // The editors belong to this screen and not to the grid, so accepting an edit means sending
    // the open editor's editingFinished by hand; its handler writes the value and clears editor_.
    // With no editor open both casts give null and there is nothing to write.
    GridEX1->AceitaEdicao = [this](int) {
        if (auto* t = qobject_cast<QLineEdit*>(editor_)) emit t->editingFinished();
        else if (auto* d = qobject_cast<QDateEdit*>(editor_)) emit d->editingFinished();
        return true;
    };
    setMinimumSize(733, 480); // 11000 x 7200 twips
    DimensionaJanela(false);
    MostraPainel(0);
}

// Maximises when asked to or when 733 x 480 would fill the area in either direction, else centres
// the window. An owner of 1024 x 768 at (0, 0) puts it at x = 291 / 2 = 145 and y = 288 / 2 = 144.
void frm06VerListagem::DimensionaJanela(bool maximizar)
{
    // The sale screen the viewer opens over, else the display's free area.
    const QSize normal(733, 480);
    QWidget* dono = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = dono ? dono->geometry() : QRect();
    if (area.isEmpty() && screen()) area = screen()->availableGeometry();
    if (area.isEmpty()) area = QRect(QPoint(0, 0), normal);
    if (maximizar || normal.width() >= area.width() || normal.height() >= area.height()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMaximized);
    resize(normal);
    move(area.x() + (area.width() - normal.width()) / 2, area.y() + (area.height() - normal.height()) / 2);
}

// Has to run after the fields it reads are set (AdoCn, LeDefinicao, NumeroListagem, Parametros,
// AutoVer). It ends in one of three ways: a run started by timer, the parameter pane waiting for
// the user, or that pane with the reason why the listing cannot run.
void frm06VerListagem::Carrega()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cfg_ = {};
    setWindowTitle(QStringLiteral("Visualizar Listagem"));
    // A connection handed in stays the caller's. Without one the screen opens its own, held by
    // propria_; cn_ points to whichever is in use and owns nothing.
    if (!AdoCn) {
        propria_ = std::make_unique<db::Connection>();
        propria_->ConnectionTimeout = DV2004RotinasBase::Valores().TempoLigacao;
        propria_->CommandTimeout = DV2004RotinasBase::Valores().TempoComando;
        if (!propria_->Open(DV2004RotinasBase::Valores().LigacaoPrincipal)) {
            const platform::Resultado f = db::falhaLigacaoListagem(*propria_);
            DV2004RotinasBase::MostraErroDe(f.texto(), 0, f);
        }
        cn_ = propria_.get();
    } else cn_ = AdoCn;
    // regra_ stays null in the standalone viewer, which is why its users test it first.
    if (!isolada_) {
        regra_ = std::make_unique<cls06Regra>();
        regra_->setAdoCn(cn_);
    }
    if (!Parametros) Parametros = std::make_shared<Cls2004ListaParSql>(); // a run without a bag gets an empty one
    obCmdSQL.MeuNome = objectName().isEmpty() ? QStringLiteral("frm06VerListagem") : objectName();
    // Both stay disabled until PrimeiroPreenchimento has started the first reading.
    FrDados->setEnabled(false);
    FrBTBar->setEnabled(false);
    lblTitulo[1]->setText(QStringLiteral("« LISTAGEM NÃO IDENTIFICADA »"));
    LisNum->setText(QStringLiteral("#N/D#"));
    LisVer->setText(QStringLiteral("#N/D#"));
    LisData->setText(QStringLiteral("#N/D#"));
    Botao(QStringLiteral("ANTERIOR"))->hide();
    const platform::Resultado carregada = CarregaListagem();
    carregada_ = carregada.ok();
    if (carregada_) {
        temParametros_ = false;
        frMapa->hide();
        // AutoVer = 1 in the definition runs the listing at once in every case. Otherwise the
        // caller's AutoVer decides, unless the definition forbids it: AutoVer = 0 with
        // AutoVerDisable = 1 gives false even when the caller asks for it, and a listing with
        // fields then waits for the user.
        const bool auto1 = def_.AutoVer == 1 || (def_.AutoVerDisable == 0 && AutoVer);
        // The fields are made for an automatic run too, because ExecutaListagem reads the default
        // values out of them.
        const int n = isolada_ ? LerParametrosListagem() : LerConfiguracaoListagem();
        if (auto1) TimerAuto.start();
        else if (n != 0) {
            // Set only on this path: after an automatic run F12 does not lead from the grid back
            // to the parameters, and the ANTERIOR button stays hidden.
            temParametros_ = true;
            frMapa->show();
            Botao(QStringLiteral("ANTERIOR"))->show();
        } else TimerAuto.start();
    } else {
        QString msg = QStringLiteral("LISTAGEM INVÁLIDA OU NÃO AUTORIZADA");
        if (!carregada.texto().isEmpty()) msg += u'\n' + carregada.texto();
        lblMsg->setText(msg);
        lblMsg->show();
        frMapa->show();
        MostraPainel(0);
        // With the button off, LISTAR and F12 do nothing either, as both test it.
        botao[0]->setEnabled(false);
        botao[1]->setEnabled(true);
    }
    QApplication::restoreOverrideCursor();
}

// Fills def_ through the LeDefinicao callback. No callback, or a number under 1 after reading, is
// a refusal without text; a failed read returns its own reason, which Carrega adds under its
// general message.
platform::Resultado frm06VerListagem::CarregaListagem()
{
    def_ = {};
    def_.Prop.Numero = NumeroListagem;
    if (!LeDefinicao) return platform::Resultado::recusada({});
    if (platform::Resultado lida = LeDefinicao(ListagemLayout, def_); !lida) return lida;
    const bool ok = def_.Prop.Numero >= 1;
    titulo_ = ok ? def_.Prop.Titulo : GridEX1->Impressao().Cabecalho[1];
    if (ok) {
        if (!def_.Icone.isNull()) setWindowIcon(QPixmap::fromImage(def_.Icone));
        if (!def_.Imagem.isNull()) {
            ImgLis->setPixmap(QPixmap::fromImage(def_.Imagem));
            ImgLis->resize(def_.Imagem.size());
            DV2004RotinasBase::AjustaImagem(lblFundoImg, ImgLis);
            ImgLis->show();
        }
        LisNum->setText(QString::number(def_.Prop.Numero));
        LisVer->setText(def_.Prop.Versao);
        LisData->setText(def_.Prop.DATA.toString(QStringLiteral("dd-MM-yyyy")));
        // A working copy: the two Ler methods replace configuration tokens in it, while def_ keeps
        // the text as it was read.
        script_ = def_.Prop.cmdSQL;
    }
    setWindowTitle(titulo_);
    lblTitulo[0]->setText(titulo_);
    lblTitulo[1]->setText(titulo_);
    // A header that names no listing: the screen's own words are the reason.
    return ok ? platform::Resultado::feito() : platform::Resultado::recusada({});
}

// The standalone viewer's way, without tags or rules. Configurations are replaced first, so that
// the markers are looked for in the script as it will be run. The result is the number of fields
// made.
int frm06VerListagem::LerParametrosListagem()
{
    // A bare pointer: Parametros keeps the bag alive for as long as the screen uses it.
    obCmdSQL.ListaParametros = Parametros.get();
    obCmdSQL.SubstituirConfiguracoes(script_);
    const int n = cfg_.LeMarcadores(script_);
    for (int u = 0; u < n; ++u) CriaCampo(u);
    lblMsg->setVisible(n == 0);
    if (n == 0) lblMsg->setText(QStringLiteral("LISTAGEM SEM PARÂMETROS"));
    return n;
}

// The full viewer's counterpart of LerParametrosListagem. It also reads the tags, fits the side
// bar to them and loads the listing's rules before it makes the fields.
int frm06VerListagem::LerConfiguracaoListagem()
{
    obCmdSQL.ListaParametros = Parametros.get();
    obCmdSQL.SubstituirConfiguracoes(script_);
    QDate hoje = QDate::currentDate();
    // Asking for the session date may throw; the computer's date then stays in its place.
    try {
        hoje = base::servicos().dataSessao();
    } catch (const std::exception&) {
    }
    cfg_.LeEtiquetas(script_, hoje, config::configBase().PeriodoDias);
    // <#ROW#>: the grid shows its rows with alternating colours only when asked.
    GridEX1->setAlternatingRowColors(cfg_.MarcaLinha);
    // An absent tag removes the item, and an empty caption leaves its text as it was. As a removed
    // item does not come back, this method is meant to run once per screen.
    const auto legenda = [this](const QString& k, bool fica, const QString& texto) {
        if (!fica) BTBar->RemoveItem(k);
        else if (!texto.isEmpty() && BTBar->Item(k)) BTBar->Item(k)->setText(texto);
    };
    legenda(QStringLiteral("EMAIL"), cfg_.Email.presente, cfg_.CaptionEmail);
    legenda(QStringLiteral("IMPVER"), cfg_.Lis.presente, cfg_.CaptionLis);
    legenda(QStringLiteral("DATA"), cfg_.Dat.presente, cfg_.CaptionData);
    legenda(QStringLiteral("PREVER"), cfg_.Imp.abertura, cfg_.CaptionPrever);
    legenda(QStringLiteral("DOCUMENTO"), cfg_.Doc.abertura, cfg_.CaptionDocumento);
    if (cfg_.GrupoAccoes()) BTBar->setGrupoActual(QStringLiteral("ACCOES"));
    else BTBar->RemoveGrupo(QStringLiteral("ACCOES"));
    // Rules that cannot be read are told now: the listing's rule action then does nothing.
    if (regra_)
        if (const platform::ResultadoDe<bool> c = regra_->LoadRegrasLivres(cfg_.LugarRegras); !c)
            DV2004RotinasBase::MostraInfo(c.resultado().paraRegisto(), QStringLiteral("Execução de Regras"), 4);
    const int n = cfg_.LeMarcadores(script_);
    for (int u = 0; u < n; ++u) CriaCampo(u);
    lblMsg->setVisible(n == 0);
    return n;
}

// Two fields share a row, each with a label column and an input column. Field u = 0 takes row 1,
// columns 0 and 1; u = 3 takes row 3 / 2 + 1 = 2 with its label in column 2 and its input in
// column 3.
void frm06VerListagem::CriaCampo(int u)
{
    const auto& c = cfg_.Campos[size_t(u)];
    auto* g = static_cast<QGridLayout*>(frFiltro->layout());
    const int linha = u / 2 + 1, coluna = (u % 2) * 2;
    auto* l = new QLabel(c.caption + QStringLiteral(": "), frFiltro);
    g->addWidget(l, linha, coluna);
    pEtiq.push_back(l);
    // The default may name a parameter of the bag and is resolved here for dates, texts and
    // numbers. A value list is built from the unresolved c.omissao.
    const QString resolvido = Parametros ? Parametros->ParametroInterno(c.omissao) : c.omissao;
    QWidget* e = nullptr;
    const QChar k = c.tipo.toUpper();
    if (k == u'D') {
        auto* d = new QDateEdit(frFiltro);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        bool fixa = false;
        // A date reported as fixed is shown but cannot be changed; its value is still read when
        // the listing runs.
        d->setDate(ConfiguracaoListagem::DataOmissao(resolvido, config::configBase().PmcData, QDate::currentDate(), &fixa));
        d->setEnabled(!fixa);
        e = d;
    } else if (k == u'T' || k == u'N') {
        auto* t = new QLineEdit(frFiltro);
        if (k == u'N') {
            // A default that cannot be read as an amount leaves 0 in the box.
            double v = 0;
            try {
                v = DV2004RotinasBase::TextoParaMoeda(resolvido).toDouble();
            } catch (const std::exception&) {
            }
            t->setText(platform::FormatVariant(QVariant(v)));
            // By this property ValoresEntradasListagem knows that the text is an amount; without
            // it the number would go into the script as text.
            t->setProperty("numero", true);
        } else t->setText(resolvido);
        e = t;
    } else if (k == u'L') {
        auto* cb = new QComboBox(frFiltro);
        // The code travels as the item's data, from where it is read back together with the
        // caption.
        for (const auto& [cap, cod] : ConfiguracaoListagem::ListaValores(c.omissao)) cb->addItem(cap, cod);
        if (cb->count() > 0) cb->setCurrentIndex(0);
        e = cb;
    }
    if (e) {
        e->setObjectName(QStringLiteral("campo%1").arg(u + 1));
        e->setMinimumHeight(32);
        g->addWidget(e, linha, coluna + 1);
    }
    // A type other than D, T, N or L has no widget, but its null is stored all the same:
    // Entradas[i] has to stay in step with cfg_.Campos[i], and a null is read as an empty value.
    Entradas.push_back(e);
}

// Reads the boxes at the moment of the call, so each run takes what they show now.
QString frm06VerListagem::SubstituiParametros(const QString& texto, QString* resumo)
{
    const std::vector<ConfiguracaoListagem::Valor> valores = ValoresEntradasListagem(Entradas, cfg_.Campos.size());
    return cfg_.Substitui(texto, valores, resumo);
}

void frm06VerListagem::IniciaExecucaoAutomatica()
{
    TimerAuto.stop();
    frMapa->hide();
    // The progress bar leaves the hidden card and covers the toolbar while the script runs.
    Barra->setParent(this);
    // The bar has left the card's layout, so its place is set by hand. It stays hidden until
    // OnOpenBarra shows it.
    Barra->setGeometry(0, 0, width(), TBar->sizeHint().height());
    Barra->raise();
    ExecutaListagem();
}

// One run, from the typed values to the start of the first fill. The button is off meanwhile and
// LISTAR and F12 test it, so events handled during the script cannot start a second run. Each way
// out after this point has to switch it on again.
void frm06VerListagem::ExecutaListagem()
{
    if (!carregada_ || !cn_) return;
    botao[0]->setEnabled(false);
    // A reading left over from an earlier run is stopped before the session it may be using is let
    // go below.
    CancelaLeitura();
    QString resumo;
    QString w = SubstituiParametros(script_, &resumo);
    // The command blocks run here; the bar follows them and its key (Escape) cancels.
    cancelarScript_ = false;
    obCmdSQL.OnOpenBarra = [this](qint32 m) {
        Barra->setValue(0);
        // At least 1, because a QProgressBar with the range 0 to 0 shows a busy animation instead
        // of progress.
        Barra->setMaximum(std::max(1, int(m)));
        Barra->show();
    };
    obCmdSQL.OnGoBarra = [this](qint32) { Barra->setValue(Barra->value() + 1); };
    obCmdSQL.OnCloseBarra = [this] { Barra->hide(); };
    // Each call handles waiting events for up to 20 ms. That is how an Escape pressed during the
    // script reaches keyPressEvent, which sets cancelarScript_, and how the bar gets repainted.
    obCmdSQL.PedidoCancelar = [this] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return cancelarScript_;
    };
    // The script runs on a connection of its own; its final query is read by the grid's own
    // reader, which only reads, or, where it reads the script's work tables (its session's
    // alone), on the script's run, kept while the grid shows them.
    sessao_.reset();
    auto propria = std::make_shared<db::LigacaoUtilizador>(*cn_);
    db::LigacaoUtilizador& corrida = *propria;
    if (!corrida.ok()) {
        obCmdSQL.PedidoCancelar = nullptr;
        const platform::Resultado f = db::falhaLigacaoListagem(corrida.abertura());
        DV2004RotinasBase::MostraErroDe(f.texto(), 0, f);
        botao[0]->setEnabled(true);
        return;
    }
    corrida.setParar(obCmdSQL.PedidoCancelar);
    obCmdSQL.ProcessarComandos(w, corrida.cn());
    obCmdSQL.PedidoCancelar = nullptr;
    // Shown before the test for a cancelled run, so notices gathered up to that point are not
    // lost.
    AvisosMapa::mostra(obCmdSQL.TiraAvisos());
    if (obCmdSQL.Cancelado()) {
        botao[0]->setEnabled(true);
        return;
    }
    trabalho_ = obCmdSQL.SelectFinal(w, corrida.cn());
    // Kept only when the script left work tables. Otherwise sessao_ stays empty, propria goes at
    // the end of this method, and the reader is started without a session.
    if (corrida.temTrabalho()) sessao_ = propria;
    SQLGrelhaListagem::RetiraOrdenacao(trabalho_);
    bool aliasLidas = true;
    // Made from the query without its sort order, and used twice later: for the view's filters in
    // InicializaGrelha and for each column's OrigemSQL. A failure is told but does not stop the
    // run.
    alias_ = SQLGrelhaListagem::ConstroiAlias(trabalho_, &aliasLidas);
    if (!aliasLidas) DV2004RotinasBase::MostraErro(QStringLiteral("Falha ao construir as alias do Comando SQL"), 0);
    if (isolada_) BTBar->setGrupoActual(QStringLiteral("GRELHA"));
    Timer1.start();
    MostraPainel(1);
    botao[0]->setEnabled(true);
}

// Runs after every execution, not only the first one, so the views are built anew and the box is
// emptied before they are loaded.
void frm06VerListagem::PrimeiroPreenchimento()
{
    Timer1.stop();
    cbViews->clear();
    vistas_ = std::make_unique<widgets::cls2004ViewGrelha>();
    vistas_->setIdForm(NumeroListagem);
    vistas_->Uso = 1;
    vistas_->grelha = GridEX1;
    vistas_->Combo = cbViews;
    vistas_->AdoCn = cn_;
    // Without this a second run would connect the box again, and one choice would then load the
    // grid twice.
    disconnect(cbViews, nullptr, this, nullptr);
    connect(cbViews, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && vistas_ && vistas_->SetLayout(cbViews->itemData(i).toInt()) && vistas_->Activa) InicializaGrelha(true);
    });
    // The first view (or, with none, the default presentation) fills the grid; the box's own
    // choice signal is the user's only.
    vistas_->OpenLayoutForm();
    InicializaGrelha(true);
    FrDados->setEnabled(true);
    FrBTBar->setEnabled(true);
    GridEX1->setFocus();
}

// Starts a new reading and returns before the rows arrive. bInicial is true when the view is to be
// shown as stored (first fill or a view just chosen) and false for a new reading that keeps the
// layout on the screen (refresh, filter, F5).
void frm06VerListagem::InicializaGrelha(bool bInicial)
{
    if (!cn_) return;
    if (vistas_ && vistas_->Activa) {
        // The view's filters on an aliased column act on the alias's expression.
        widgets::VistaGrelha v;
        // The layout text is unpacked, each column gets its alias expression, and the text is
        // packed again. This has to come before SQLFiltro, which takes the filter from the view. A
        // text that cannot be unpacked is left as it is.
        if (v.DeTexto(vistas_->StringLayout())) {
            for (widgets::ColunaVista& c : v.Colunas)
                c.OrigemSQL = SQLGrelhaListagem::ExpressaoAlias(alias_, c.CampoDados.isEmpty() ? c.Chave : c.CampoDados);
            vistas_->setStringLayout(v.Texto());
        }
    }
    const QString filtro = vistas_ ? vistas_->SQLFiltro() : QString();
    // Taken now, because recebePagina clears the columns when the first page comes. A grid without
    // columns has no layout worth keeping.
    layoutAnterior_ = GridEX1->ColunasCount() > 0 ? GridEX1->LayoutTexto() : QString();
    const bool periodo = !isolada_ && cfg_.PeriodoActivo;
    // A new text made from trabalho_ each time, so filters and periods of earlier readings do not
    // pile up.
    fonteSql_ = SQLGrelhaListagem::SQLGrelha(trabalho_, filtro.trimmed().isEmpty() ? QString() : filtro, periodo, cfg_.ColunaPeriodo,
                                             cfg_.PeriodoInicio, cfg_.PeriodoFim);
    bInicial_ = bInicial;
    if (leitura_) leitura_->Cancela();
    leitura_ = std::make_unique<LeituraListagem>();
    // These belong to a single reading and start again with its reader; primeiraPagina_ makes the
    // next page rebuild the columns.
    lidas_ = 0;
    completa_ = false;
    primeiraPagina_ = true;
    connect(leitura_.get(), &LeituraListagem::Pagina, this,
            [this](const QStringList& campos, std::shared_ptr<std::vector<std::vector<QVariant>>> l, int lidas,
                   const std::vector<bool>& decimais) {
                // This screen is the page's only reader: its rows are moved, not copied.
                recebePagina(campos, std::move(*l), lidas, decimais);
            });
    connect(leitura_.get(), &LeituraListagem::Terminou, this, &frm06VerListagem::terminaLeitura);
    lblLeitura->setText(QStringLiteral("A ler os registos..."));
    btCancelar->show();
    // Started only after both signals are connected, so that not even the first page can be
    // missed.
    leitura_->Inicia(cn_->ConnectionString(), fonteSql_, sessao_);
}

namespace {

// Whether a value is a number with a non-zero fraction: a double, or a NUMERIC's exact text.
bool temFraccao(const QVariant& v)
{
    const int t = v.typeId();
    if (t == QMetaType::Double || t == QMetaType::Float) {
        // NaN differs from its own trunc, so without isfinite it would count as a fraction.
        const double d = v.toDouble();
        return std::isfinite(d) && d != std::trunc(d);
    }
    if (t != QMetaType::QString) return false;
    const QString s = v.toString();
    bool numero = false;
    // "12.50" gives true and "12.00" false, since its decimals are all zero. "12,50" does not
    // parse with a comma and gives false as well.
    s.toDouble(&numero);
    const qsizetype ponto = s.indexOf(u'.');
    if (!numero || ponto < 0) return false;
    for (qsizetype i = ponto + 1; i < s.size() && s[i].isDigit(); ++i)
        if (s[i] != u'0') return true;
    return false;
}

} // namespace

// One flag per column, set by the first fraction found in it. Text counts only where decimais
// marks the column as decimal, so a code such as "10.5" in a plain text column is not formatted as
// an amount. A row shorter than the column list is read as far as it goes.
std::vector<bool> frm06VerListagem::colunasMontante(const std::vector<std::vector<QVariant>>& linhas, qsizetype colunas,
                                                    const std::vector<bool>& decimais)
{
    // A column of amounts is one the first page shows with a fraction. SQLite keeps a whole
    // amount as an integer, so whole values say nothing on either engine: both decide alike.
    std::vector<bool> r(size_t(colunas), false);
    for (const std::vector<QVariant>& l : linhas)
        for (size_t i = 0; i < r.size() && i < l.size(); ++i)
            if (!r[i] && (l[i].typeId() != QMetaType::QString || (i < decimais.size() && decimais[i]))) r[i] = temFraccao(l[i]);
    return r;
}

// Makes the columns anew for the first page of each reading, in the order of the query. Titles and
// formats set here are the starting point; recebePagina applies the view on top of them.
void frm06VerListagem::preparaColunas(const QStringList& campos, const std::vector<bool>& montantes)
{
    GridEX1->LimpaColunas();
    // The indices in this set name the old columns and would be compared with the new ones.
    agrupadas_.clear();
    const QString formato = config::configBase().VendasFormato;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        const QString& c = campos[i];
        widgets::ColunaGrelha& col = GridEX1->AdicionaColuna(c);
        col.Titulo = c;
        // Amounts with the company's decimals, "2,20" on both engines.
        if (size_t(i) < montantes.size() && montantes[size_t(i)] && !formato.isEmpty()) col.Formato = col.FormatoGrupo = formato;
        // A server that folds unquoted names hands them back in lower case: the caption takes
        // the spelling the script's author wrote.
        if (c == c.toLower()) {
            // Whole words only, with the name escaped because it may hold characters that mean
            // something in a pattern. Field valor in a query that writes "Valor" gets the title
            // Valor; the first match wins, and only the title changes, not the key.
            const QRegularExpression palavra(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(c)),
                                             QRegularExpression::CaseInsensitiveOption);
            if (const auto m = palavra.match(trabalho_); m.hasMatch()) col.Titulo = m.captured(0);
        }
        col.OrigemSQL = SQLGrelhaListagem::ExpressaoAlias(alias_, c);
        if (!isolada_ && SQLGrelhaListagem::TipoEdicao(c) == 'C') col.CaixaVisto = true;
    }
    // What was prepared for the former query must not be used for writing to the new one.
    escrita_ = {};
    preparacao_ = {};
    bool editaveis = false;
    for (const QString& c : campos) editaveis = editaveis || SQLGrelhaListagem::TipoEdicao(c);
    if (!isolada_ && editaveis) {
        // Asked for only when some column is of an editable type, and on trabalho_, the query
        // without filter and period. A refusal does not stop the grid from showing: the reason
        // stays in preparacao_, and the writer in mostraFonte tells it when a cell is edited.
        preparacao_ = escrita_.Prepara(*cn_, trabalho_, campos);
        if (!preparacao_) lblLeitura->setText(preparacao_.texto());
    }
}

// The first page of a reading rebuilds the columns, puts in a new source and applies the view;
// later pages only add their rows and leave the settings alone.
void frm06VerListagem::recebePagina(const QStringList& campos, std::vector<std::vector<QVariant>>&& linhas, int lidas,
                                    const std::vector<bool>& decimais)
{
    lidas_ = lidas;
    // Noted before rows are added, so that the selection can be put back; with no current row it
    // becomes 0.
    const int actual = std::max(0, GridEX1->Row());
    if (primeiraPagina_) {
        primeiraPagina_ = false;
        // mostraFonte and its writer work from these two members, so they are set first. In the
        // same way colunasMontante has to look at the rows before mostraFonte moves them away.
        campos_ = campos;
        decimais_ = decimais;
        preparaColunas(campos, colunasMontante(linhas, campos.size(), decimais));
        mostraFonte(std::move(linhas));
        if (vistas_ && vistas_->Activa) {
            // A new reading puts back the layout that was on the screen, so changes made since the
            // view was loaded survive. After a first fill or a chosen view the stored layout is
            // used.
            if (!bInicial_ && !layoutAnterior_.isEmpty()) vistas_->setStringLayout(layoutAnterior_);
            vistas_->ConfiguraGrelha();
        } else if (vistas_) {
            // With no active view the grid gets a plain presentation, without groups or sort keys,
            // and its layout is then handed to vistas_ as the current one.
            auto& defs = GridEX1->Definicoes();
            defs.Cabecalho[2] = def_.Referente;
            defs.Cabecalho[0] = QStringLiteral("\r") + titulo_;
            defs.OpcoesPagina[0] = defs.OpcoesPagina[1] = true;
            GridEX1->Definicoes().ModoVista = 0;
            GridEX1->Definicoes().LinhasGrelha = -1;
            GridEX1->Definicoes().LinhaTotais = 0;
            GridEX1->Definicoes().ChavesGrupo.clear();
            GridEX1->Definicoes().ChavesOrdenacao.clear();
            vistas_->setStringLayout(GridEX1->LayoutTexto());
        }
        // After the view, which could show these columns again: the columns the script hides win
        // over it. A name that is not in the result is skipped.
        if (!isolada_)
            for (const QString& n : cfg_.ColunasOcultas)
                if (widgets::ColunaGrelha* c = GridEX1->Coluna(n.trimmed())) {
                    c->Titulo.clear();
                    c->Visivel = false;
                    c->Largura = 0;
                }
        GridEX1->Aplica();
        if (GridEX1->LinhasCount() > 0) GridEX1->selectRow(0);
    } else {
        // Later pages join the rows already shown (nothing read before is copied again), under
        // the grid's settings as they stand.
        if (dynamic_cast<FonteListagem*>(GridEX1->Fonte())) {
            GridEX1->AcrescentaLinhas(std::move(linhas));
        } else {
            mostraFonte(std::move(linhas));
            GridEX1->Aplica();
        }
        // Adding rows may move the selection; the row is selected again only if it did move.
        if (actual < GridEX1->LinhasCount() && actual != GridEX1->Row()) GridEX1->selectRow(actual);
    }
    lblLeitura->setText(QStringLiteral("%1 registos lidos...").arg(lidas_));
}

// Puts a new source in the grid, together with the function that writes its edits. An edit passes
// through four steps: find the row's values, find the key column, write to the database, and only
// then note the new row in escritas_. A refused write therefore leaves the old value on the
// screen.
void frm06VerListagem::mostraFonte(std::vector<std::vector<QVariant>>&& linhas)
{
    const auto escreve = [this](int dados, const QString& campo, const QVariant& valor) {
        auto* fonte = dynamic_cast<FonteListagem*>(GridEX1->Fonte());
        std::vector<QVariant> linha = fonte ? fonte->Valores(dados) : std::vector<QVariant>{};
        // Valores gives an empty vector for a row past the end, and this test catches that too: a
        // row is replaced only as a whole.
        if (linha.size() != size_t(campos_.size())) return false;
        const int c = int(campos_.indexOf(campo));
        int chave = -1;
        // Compared without regard to case, as a server may hand names back in lower case. Without
        // a preparation chave stays -1 and the write is refused.
        for (int i = 0; i < campos_.size(); ++i)
            if (escrita_.Preparada() && campos_[i].compare(escrita_.Chave, Qt::CaseInsensitive) == 0) chave = i;
        if (c < 0 || chave < 0) {
            // Two reasons lead here: the listing could be prepared but lacks the column or its
            // key, or the preparation itself failed and its own reason is told.
            if (preparacao_) DV2004RotinasBase::MostraInfo(QStringLiteral("A coluna não pode ser alterada."), Titulo, 1);
            else mostraFalhaEscrita(preparacao_);
            return false;
        }
        if (const platform::Resultado escrito = escrita_.Escreve(*cn_, campo, linha[size_t(chave)], valor); !escrito) {
            mostraFalhaEscrita(escrito);
            return false;
        }
        // The grid shows the value in its stored form: a check becomes 1 or 0, a text goes through
        // TextoGuardado, and a date stays as it came.
        QVariant novo = valor;
        if (SQLGrelhaListagem::TipoEdicao(campo) == 'C') novo = valor.toBool() ? 1 : 0;
        else if (SQLGrelhaListagem::TipoEdicao(campo) == 'T') novo = DV2004RotinasBase::TextoGuardado(valor.toString());
        linha[size_t(c)] = novo;
        escritas_[dados] = std::move(linha);
        return true;
    };
    // Its keys are positions in the old rows, so an entry left behind would show up in an
    // unrelated new row.
    escritas_.clear();
    std::shared_ptr<void> antes = GridEX1->setFonte(
        std::make_unique<FonteListagem>(db::Recordset::deValores(campos_, std::move(linhas), decimais_), campos_, escreve, &escritas_));
    // The rows shown before go with the reading thread, off this one.
    if (leitura_) leitura_->Larga(std::move(antes));
}

// Ends a reading in either way. After an error the rows already shown stay in the grid, and the
// message carries fonteSql_, the query as it was sent, with filter and period in it.
void frm06VerListagem::terminaLeitura(bool completa, const QString& erro)
{
    completa_ = completa;
    btCancelar->hide();
    if (!erro.isEmpty()) {
        lblLeitura->setText({});
        DV2004RotinasBase::MostraErro(QStringLiteral("Comando SQL inválido.") + QChar(13) + fonteSql_, 0, erro);
        return;
    }
    lblLeitura->setText(QStringLiteral("%1 registos").arg(lidas_));
}

// Does nothing unless a reading is under way, so callers need not ask first. The rows read so far
// stay in the grid and can still be used.
void frm06VerListagem::CancelaLeitura()
{
    if (!leitura_ || !leitura_->Activa()) return;
    leitura_->Cancela();
    btCancelar->hide();
    lblLeitura->setText(QStringLiteral("Leitura cancelada: %1 registos lidos").arg(lidas_));
}

bool frm06VerListagem::LendoLinhas() const { return leitura_ && leitura_->Activa(); }

// The current row's value by column name. No current row, no such column and an invalid value all
// give an empty text, so callers have a single case to handle.
QVariant frm06VerListagem::ValorColuna(const QString& coluna) const
{
    const int r = GridEX1->Row();
    if (r < 0 || !GridEX1->Coluna(coluna)) return QString();
    const QVariant v = GridEX1->ValorCelula(r, GridEX1->Coluna(coluna)->Chave);
    return v.isValid() ? v : QVariant(QString());
}

// Writes a cell without opening an editor. linha is a row of the grid and LinhaDados turns it into
// a row of the data; a negative answer is refused. The source changes behind the grid's back,
// hence the repaint, and the rules run only after a write that succeeded.
bool frm06VerListagem::EscreveValor(int linha, const QString& campo, const QVariant& valor)
{
    const widgets::ColunaGrelha* c = GridEX1->Coluna(campo);
    if (!c || isolada_ || !SQLGrelhaListagem::TipoEdicao(campo)) return false;
    const int dados = GridEX1->LinhaDados(linha);
    if (dados < 0 || !GridEX1->Fonte() || !GridEX1->Fonte()->Escreve(dados, c->CampoDados, valor)) return false;
    GridEX1->viewport()->update();
    ExecutaRegras();
    return true;
}

// Opens, replaces or removes the one editor over the current row's cell; indice counts from 1.
// Texts and dates get a widget that writes when editing ends, while a check has no editor and is
// switched at once.
void frm06VerListagem::editaCelula(int indice, QRect r, bool mostrar)
{
    delete editor_;
    editor_ = nullptr;
    if (!mostrar || indice < 1 || indice > GridEX1->ColunasCount()) return;
    const QString campo = GridEX1->Colunas()[size_t(indice - 1)].CampoDados;
    const char tipo = SQLGrelhaListagem::TipoEdicao(campo);
    const QVariant v = GridEX1->ValorCelula(GridEX1->Row(), campo);
    QWidget* e = nullptr;
    if (tipo == 'T') {
        auto* t = new QLineEdit(db::Recordset::textOf(v), GridEX1->viewport());
        connect(t, &QLineEdit::editingFinished, this, [this, t] {
            // Qt can send editingFinished twice, on Enter and again when the focus leaves. editor_
            // is cleared before the value is written, so the second signal fails this test and the
            // value is written once.
            if (editor_ != t) return;
            const QString valor = t->text();
            editor_ = nullptr;
            // Not deleted at once, because this code runs inside the editor's own signal.
            t->deleteLater();
            GridEX1->TerminaEdicao(valor, true);
            ExecutaRegras();
        });
        e = t;
    } else if (tipo == 'D') {
        // A value that is not a date opens the box on today.
        auto* d = new QDateEdit(v.toDate().isValid() ? v.toDate() : QDate::currentDate(), GridEX1->viewport());
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        connect(d, &QDateEdit::editingFinished, this, [this, d] {
            if (editor_ != d) return;
            const QDate valor = d->date();
            editor_ = nullptr;
            d->deleteLater();
            GridEX1->TerminaEdicao(valor, true);
            ExecutaRegras();
        });
        e = d;
    } else if (tipo == 'C') {
        // Any number but zero counts as ticked: 1 is written as false, 0 as true.
        GridEX1->TerminaEdicao(!(platform::Val(db::Recordset::textOf(v)) != 0), true);
        ExecutaRegras();
        return;
    }
    if (!e) return;
    editor_ = e;
    // r comes in the grid's coordinates, but the editor is a child of the viewport, so the
    // viewport's offset is taken off.
    e->setGeometry(r.translated(-GridEX1->viewport()->pos()));
    e->show();
    e->setFocus();
}

// Runs the listing's rules for the current row after a value was written, with the id and the text
// taken from the columns the listing names. Without loaded, active rules nothing happens.
void frm06VerListagem::ExecutaRegras()
{
    if (!regra_ || !regra_->Activa || !cn_) return;
    const qint32 id = inteiroDe(ValorColuna(cfg_.ColunaIdRegra));
    const QString codigo = db::Recordset::textOf(ValorColuna(cfg_.ColunaTextoRegra)).trimmed();
    platform::ResultadoDe<bool> ok = false;
    {
        // t lives in this inner block only, so it is gone before a message box below waits for the
        // user.
        db::Transaccao t(*cn_);
        regra_->PrepararValidacao();
        ok = regra_->ValidarRegras(5, id, codigo, users::userFact().CODIGO);
        // ok alone says whether the rules could be run, *ok whether they passed. So a rule that
        // says no is still committed and gives its messages below, while a failed commit replaces
        // ok and is told as a failure.
        if (ok && !t.Commit()) ok = cn_->ultimaFalha();
    }
    if (!ok) {
        DV2004RotinasBase::MostraInfo(ok.resultado().paraRegisto(), QStringLiteral("Execução de Regras"), 4);
        return;
    }
    if (!*ok)
        for (int k = 1; k <= regra_->NumeroMsg(); ++k) DV2004RotinasBase::MostraInfo(regra_->MsgErro(k), regra_->MsgTitulo(k), 1);
}

// Shows the widgets of one pane and hides the others. keyPressEvent decides by modo_, so panes
// have to be switched through this method and not by showing widgets directly.
void frm06VerListagem::MostraPainel(int modo)
{
    modo_ = modo;
    arv->setVisible(modo == 2);
    arv->VisorActivo = modo == 2;
    FrDados->setVisible(modo == 1);
    FrBTBar->setVisible(modo == 1);
    TBar->setVisible(modo == 1);
    frVer->setVisible(modo == 0);
    TbarPar->setVisible(modo == 0);
}

void frm06VerListagem::Ferramenta(const QString& k)
{
    // A key of the bar takes no focus: a cell being edited is written before it acts.
    widgets::ConfirmaEdicoes(this);
    const bool linhas = GridEX1->LinhasCount() > 0;
    // False keeps the layout now on the screen and only reads the rows again.
    if (k == u"REFRESCAR") InicializaGrelha(false);
    else if (k == u"COLUNAS") {
        widgets::frm2004VerColunas f(this);
        f.grid = f.Obj = GridEX1;
        if (!isolada_) f.SqlOFF = cfg_.SemComandoSQL;
        f.TextoSQL = fonteSql_;
        base::servicos().executaJanela(f);
    } else if (k == u"AGRUPAR") {
        // The grid has no drag area for groups: switched on, the group dialog stands for it;
        // switched off, the groups go.
        QToolButton* b = Botao(k);
        // The click has already switched the button, so isChecked is what the user wants.
        // Afterwards it is set from the groups that really exist, because the dialog may have been
        // cancelled.
        if (b->isChecked()) ItemBarra(QStringLiteral("GRUPO"));
        else {
            GridEX1->Definicoes().ChavesGrupo.clear();
            GridEX1->Aplica();
        }
        b->setChecked(GridEX1->GruposCount() > 0);
    } else if (k == u"FILTRAR") {
        frm2004Filtrar f(this);
        f.grid = GridEX1->model();
        f.Obj = GridEX1;
        base::servicos().executaJanela(f);
        if (f.ok && vistas_) {
            // The dialog changes the grid's layout, but SQLFiltro takes the filter from vistas_.
            // Once handed over, a new reading applies it in the query, to the whole listing and
            // not just to the rows already read.
            vistas_->setStringLayout(GridEX1->LayoutTexto());
            InicializaGrelha(false);
        }
    } else if (k == u"PROCURAR") {
        widgets::frm2004Procurar f(this);
        f.grid = f.Obj = GridEX1;
        f.Carregar();
        base::servicos().executaJanela(f);
    } else if (k == u"ORDENAR") {
        widgets::frm2004Ordenar f(this);
        f.grid = GridEX1;
        base::servicos().executaJanela(f);
    } else if (k == u"PREVIEW") ImprimeGrelha(false);
    else if (k == u"IMPRIMIR") ImprimeGrelha(true);
    else if (k == u"LAYOUT") {
        widgets::frm2004Layout l(this);
        // The same number, use, grid, box and connection as vistas_ has, so that a view saved here
        // is one of this listing's views.
        l.setMyIdForm(NumeroListagem);
        l.Uso = 1;
        l.myGrelha = GridEX1;
        l.myObj = cbViews;
        l.AdoCn = cn_;
        base::servicos().executaJanela(l);
    } else if (linhas && k == u"MOVETOP") GridEX1->MovePrimeira();
    else if (linhas && k == u"MOVEPREV") GridEX1->MoveAnterior();
    else if (linhas && k == u"MOVENEXT") GridEX1->MoveSeguinte();
    else if (linhas && k == u"MOVEBOTTOM") GridEX1->MoveUltima();
    else if (k == u"ANTERIOR") MostraPainel(0);
    else if (k == u"EXPORTAR" && !isolada_) ExportaGrelhaCSV();
    else if (k == u"ABOUT" && !isolada_) MostraSobreListagem();
    else if (k == u"SAIR") close();
}

void frm06VerListagem::FerramentaPar(const QString& k)
{
    if (k == u"LISTAR") {
        // The button is off during a run and after a failed load; this keeps the toolbar from
        // getting round that.
        if (botao[0]->isEnabled()) ExecutaListagem();
    } else if (k == u"SAIR") close();
    else if (k == u"HELP") {
        QString ficheiro;
        DV2004RotinasBase::MostraAjuda(this, 0, ficheiro);
    }
}

// Serves the side bar and also the AGRUPAR button, which sends GRUPO. Grid actions work in both
// viewers; the document and the linked listing need the full one.
void frm06VerListagem::ItemBarra(const QString& k)
{
    if (k == u"GRUPO") {
        widgets::frm2004Agrupar f(this);
        f.grid = GridEX1;
        base::servicos().executaJanela(f);
        if (f.ok) {
            // The dialog's Grupos choice closes the groups only when there are any; in every other
            // case they are opened.
            if (GridEX1->GruposCount() > 0 && f.Grupos) GridEX1->FechaGrupos();
            else GridEX1->AbreGrupos();
        }
    } else if (k == u"ABRIR") GridEX1->AbreGrupos();
    else if (k == u"FECHAR") GridEX1->FechaGrupos();
    else if (k == u"VISUALIZAR") ImprimeGrelha(false);
    else if (k == u"IMPRIMIR") ImprimeGrelha(true);
    else if (!isolada_ && k == u"PREVER") AccaoDocumentoSeleccionado();
    else if (!isolada_ && k == u"IMPVER") ExecutaListagemLigada();
}

// Makes a new report from the grid as it stands and either prints it or shows it in the report
// pane. Without a connection or columns there is nothing to make.
void frm06VerListagem::ImprimeGrelha(bool imprimir)
{
    if (!cn_ || GridEX1->ColunasCount() == 0) return;
    // These two belong to the class and not to one report, so they are set afresh for each report,
    // just before it is made.
    ar2004Mapas::SQLGrelhaMapa() = fonteSql_;
    ar2004Mapas::GrelhaMapa() = GridEX1;
    // The report pane lets go of the report it shows before that report goes.
    arv->arv->setReportSource(nullptr);
    // Kept as a member, because the pane goes on showing it and ImprimeRelatorio and
    // PedeExportacao use it later.
    mapa_ = std::make_unique<ar2004Mapas>();
    mapa_->Cn = cn_;
    mapa_->Grelha = GridEX1;
    mapa_->Sql = fonteSql_;
    if (imprimir) {
        // Straight to the listing's printer (the default when it names none), without a dialog.
        platform::Resultado r = mapa_->relatorio().Run();
        if (r) r = report::ImprimeRelatorio(mapa_->relatorio(), Impressora, false, this);
        if (!r && !r.paraRegisto().isEmpty()) DV2004RotinasBase::MostraInfo(r.paraRegisto(), Titulo, 1);
        return;
    }
    MostraRelatorio();
}

void frm06VerListagem::MostraRelatorio()
{
    // The pane is switched only at the end, so after a failure the user stays on the grid. A
    // failure without words gets a general text here, while the direct print above stays silent in
    // that case.
    if (const platform::Resultado r = mapa_->relatorio().Run(); !r) {
        DV2004RotinasBase::MostraInfo(r.paraRegisto().isEmpty() ? QStringLiteral("Falha ao gerar a vista da grelha.") : r.paraRegisto(), Titulo, 1);
        return;
    }
    arv->Fila = Impressora;
    arv->RunReport(mapa_->relatorio());
    MostraPainel(2);
}

void frm06VerListagem::ImprimeRelatorio()
{
    // There is no report before the first ImprimeGrelha. The print call passes true where the
    // direct print passes false to leave out the dialog.
    if (!mapa_) return;
    // A ticket print tells its own failure: nothing more to show then.
    if (const platform::Resultado r = report::ImprimeRelatorio(mapa_->relatorio(), Impressora, true, this); !r && !r.paraRegisto().isEmpty())
        DV2004RotinasBase::MostraInfo(r.paraRegisto(), Titulo, 1);
}

void frm06VerListagem::PedeExportacao(const QString& tipo)
{
    if (!mapa_) return;
    frm07Export f(this);
    f.Folhas = &mapa_->relatorio();
    // An empty or unreadable page box reads as 0 and becomes page 1.
    f.PagActual = std::max(1, arv->NumPag->text().toInt());
    f.TipoExport = tipo.toUpper();
    f.NomeFicheiro = titulo_;
    f.Mostra();
}

// Takes the document id from the current row, looks up the document's type and entity, loads the
// type and gathers proposals in e. The DialogoImprimir callback lets the user change them, and
// what comes back decides what is printed or sent.
void frm06VerListagem::AccaoDocumentoSeleccionado()
{
    const qint32 id = inteiroDe(ValorColuna(QStringLiteral("IdDocumento")));
    // A 0 stands for a missing column, no selected row and a number out of range alike.
    if (id < 1) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Coluna com ID do documento não existe ou registo não seleccionado."), Titulo, 1);
        return;
    }
    db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT IdTipoDoc, txtNumDocumento, IdEntidade FROM Documento WHERE IdDocumento = ?"), {id});
    if (!rs.ok() || rs.Eof()) return;
    const qint32 tipoId = inteiroDe(rs.Value(QStringLiteral("IdTipoDoc")));
    const qint32 entidade = inteiroDe(rs.Value(QStringLiteral("IdEntidade")));
    if (tipoId < 1) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Documento seleccionado não existe ou foi eliminado."), Titulo, 1);
        return;
    }
    // Override cursors are stacked, so each way out after this line has to restore it, or the wait
    // cursor stays on for the whole program.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Cls2004Numeracao tipo;
    tipo.setAdoNum(cn_);
    if (const platform::Resultado r = tipo.CarregaDocumento(tipoId, QString()); !r) {
        QApplication::restoreOverrideCursor();
        DV2004RotinasBase::MostraInfo(r.texto(), Titulo, 4);
        return;
    }
    // Works in both directions: filled with proposals below, then handed to the callback and read
    // back as the user's choice.
    EscolhaImpressao e;
    // A model the engine could not read proposes no printer, once told; the operator picks one.
    if (ImpressoraModelo) {
        const platform::ResultadoDe<QString> impressora = ImpressoraModelo(*cn_, tipo.ModeloImpressao());
        if (impressora) e.Impressora = *impressora;
        else RotinasPosto::MostraFalha(impressora.resultado(), 16, Titulo);
    }
    // A print control the engine could not check lets the document print, once told.
    const platform::ResultadoDe<bool> podeImprimir = tipo.PodeImprimir(entidade);
    if (!podeImprimir)
        DV2004RotinasBase::MostraErro(podeImprimir.resultado().texto(), cn_->lastErrorNumber(), podeImprimir.resultado().textoMotor());
    // Set only when the check was made and said no; a check that failed leaves it false.
    e.NaoImprimir = podeImprimir && !*podeImprimir;
    e.LimiteSup = tipo.NumVias();
    e.InfoTxtDoc = rs.Text(QStringLiteral("txtNumDocumento")).trimmed();
    const QString mail = db::Recordset::textOf(ValorColuna(QStringLiteral("EMailEntidade"))).trimmed();
    if (!DialogoImprimir) {
        QApplication::restoreOverrideCursor();
        DV2004RotinasBase::MostraInfo(QStringLiteral("O diálogo de impressão de documentos não está disponível."), Titulo, 1);
        return;
    }
    DialogoImprimir(this, e);
    // An Accao of 3 or more does nothing. 0 and 1 are passed on as they are; 2 becomes kind 3 and
    // is the one that uses the type's mail model.
    if (e.Accao < 3) {
        qint16 kind = e.Accao == 2 ? 3 : qint16(e.Accao);
        const QString modelo = e.Accao == 2 ? tipo.ModeloMail() : QString();
        // Without a page range both limits are -1, and LimiteSup, which started as the number from
        // NumVias, is then not used.
        const qint16 ini = e.Paginas ? qint16(e.LimiteInf) : qint16(-1);
        const qint16 fim = e.Paginas ? qint16(e.LimiteSup) : qint16(-1);
        QString endereco = mail;
        // A document number may hold "/": the file name takes "_" in its place.
        QString ficheiro = DV2004RotinasBase::Valores().PastaPrograma + u'/' + QString(e.InfoTxtDoc).replace(u'/', u'_').replace(u'\\', u'_');
        bool pagina = false;
        impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = %1").arg(id), kind, QStringLiteral("IdDocumento"),
                                                             modelo, {}, false, e.Impressora, {}, ini, fim, endereco, ficheiro, false, id,
                                                             Currency(), true, true, -1, pagina));
    }
    QApplication::restoreOverrideCursor();
}

// Opens another listing with values of the current row as its parameters. ColunasParametros[0]
// becomes parameter 1, the next one 2, and so on; a column the grid lacks goes in as empty text,
// so the ones after it keep their numbers.
void frm06VerListagem::ExecutaListagemLigada()
{
    auto bag = std::make_shared<Cls2004ListaParSql>();
    for (int i = 0; i < cfg_.ColunasParametros.size(); ++i) bag->InserirParametro(qint16(i + 1), ValorColuna(cfg_.ColunasParametros[i]));
    // Without the callback this is a refusal without words, and only the message asking for the
    // listing is shown.
    const platform::Resultado aberta = ActivaListagem ? ActivaListagem(cfg_.ListagemAbrir, bag) : platform::Resultado::recusada({});
    if (aberta) return;
    // The engine's failure told with its words first; any failure then asks for the listing.
    if (aberta.tipo() == platform::Falha::Motor || aberta.tipo() == platform::Falha::Incerta) RotinasPosto::MostraFalha(aberta);
    DV2004RotinasBase::MostraInfo(QStringLiteral("Importar/Configurar as Listagem Nº") + QString::number(cfg_.ListagemAbrir), Titulo, 1);
}

// The callback's own window is used when there is one; otherwise a plain message box shows the
// same facts with the listing's notes.
void frm06VerListagem::MostraSobreListagem()
{
    const QString i1 = QStringLiteral("Nº ") + LisNum->text(), i2 = LisData->text(), i3 = QStringLiteral("v.") + LisVer->text();
    if (MostraSobre) MostraSobre(this, i1, i2, i3, def_);
    else DV2004RotinasBase::MostraInfo(i1 + u'\n' + i3 + u'\n' + i2 + u'\n' + def_.Prop.Observacoes, titulo_, 1);
}

// Works on the grid itself, so unlike PedeExportacao it needs no report made before.
void frm06VerListagem::ExportaGrelhaCSV()
{
    frmExportCSV f(this);
    f.GridDados = GridEX1;
    f.NomeFicheiro = titulo_;
    base::servicos().executaJanela(f);
}

// While rows are being read, Escape only stops the reading; a second press closes the screen.
// Returning true keeps the key from the grid.
bool frm06VerListagem::eventFilter(QObject* o, QEvent* e)
{
    if (o == GridEX1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        if (LendoLinhas()) CancelaLeitura();
        else close();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frm06VerListagem::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // While the bar is visible a script is running, so the key only sets the flag that
        // PedidoCancelar returns. Closing here would pull the screen away from under
        // ExecutaListagem.
        if (Barra->isVisible()) cancelarScript_ = true;
        else if (LendoLinhas()) CancelaLeitura();
        else close();
        return;
    case Qt::Key_F12:
        // F12 moves between the panes: from the parameters it runs the listing, from the grid it
        // goes back to the parameters if the user was given any, and from the report it returns to
        // the grid.
        if (modo_ == 0) {
            if (botao[0]->isEnabled()) ExecutaListagem();
        } else if (modo_ == 1) {
            if (temParametros_) MostraPainel(0);
        } else MostraPainel(1);
        return;
    case Qt::Key_F5:
        if (modo_ == 2) ImprimeRelatorio();
        else InicializaGrelha(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes on to the next field. It is not passed to QDialog, which would press the
        // default button.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void frm06VerListagem::closeEvent(QCloseEvent* e)
{
    // Closing may only hide the dialog and leave the object alive, so the reading is stopped here
    // and not left to the destructor.
    if (leitura_) leitura_->Cancela();
    QDialog::closeEvent(e);
}
