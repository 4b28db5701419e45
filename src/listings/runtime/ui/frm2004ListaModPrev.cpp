/*
 * Runs one report listing from a dialog with two pages, a parameter card and a report viewer.
 * Carrega takes or opens the connection, reads the definition and turns the script's markers into
 * entry fields; from then on card buttons, toolbars, keys and the automatic timer all end in
 * Botao. Botao puts the entered values into the script, builds a report object through novoMapa,
 * executes it and shows or prints it. The report on show is held in mapa_, which export, PDF and
 * the e-mail panel read without running the listing again. Inputs must be set before Carrega, and
 * a run needs the definition it loaded.
 */
#include "listings/runtime/ui/frm2004ListaModPrev.h"
#include "listings/ui/AvisosMapa.h"
#include "listings/ui/EntradasListagem.h"

#include "base/DV2004RotinasGrelha.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/LigacaoPrincipal.h"
#include "db/RotinasSQL.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "listings/runtime/RelatorioListagem.h"
#include "listings/ui/PainelEmailListagem.h"
#include "listings/ui/frm2004ListaSobre.h"
#include "platform/Format.h"
#include "exchange/ui/frm07Export.h"
#include "base/RotinasFicheiros.h"
#include "platform/Val.h"
#include "print/DestinoPagina.h"
#include "print/RotinasImpressao.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/ui/PainelVisualizador.h"
#include "print/report/ui/VisorRelatorio.h"
#include "ui/RotinasAjuda.h"
#include "users/cls2004UserFact.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Dorvamelix");

// The text between the first opening and the first closing tag; false when either is missing.
bool bloco(const QString& texto, const QString& nome, QString& conteudo)
{
    // Both tags are searched from the start of the text. With nome "MSG" the opening tag has 7
    // characters, so found at 10 it puts ini at 17; a closing tag also at 17 gives an empty
    // conteudo and still true.
    const QString abre = QStringLiteral("<#%1#>").arg(nome), fecha = QStringLiteral("<#/%1#>").arg(nome);
    const int i = texto.indexOf(abre), f = texto.indexOf(fecha);
    if (i < 0 || f < 0) return false;
    const int ini = i + abre.size();
    conteudo = f > ini ? texto.mid(ini, f - ini).trimmed() : QString();
    return true;
}
} // namespace

// Returns a reference to a function-local static, so assigning to the result changes the printer
// source for each screen opened afterwards in the process.
std::function<QStringList()>& frm2004ListaModPrev::FonteImpressoras()
{
    // The print folder is asked for on each call of the function, not once when the static is
    // built.
    static std::function<QStringList()> f = [] { return DestinoPagina::Impressoras(Brel2004Rotinas::PastaImpressao()); };
    return f;
}

std::function<QString()>& frm2004ListaModPrev::FonteImpressoraDefeito()
{
    static std::function<QString()> f = [] { return DestinoPagina::ImpressoraDefeito(Brel2004Rotinas::PastaImpressao()); };
    return f;
}

// Builds both pages and their connections without reading any data; fields for the listing's own
// parameters come later, in criaCampo.
frm2004ListaModPrev::frm2004ListaModPrev(QWidget* parent) : QDialog(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Pré-Visualização de Mapas"));
    // Integer division: 706 by 466 pixels.
    setMinimumSize(10600 / 15, 7000 / 15);
    obCmdSQL.MeuNome = QStringLiteral("PASSADOR");
    obCmdSQL.Uso = 1;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    paginas = new QStackedWidget;
    raiz->addWidget(paginas);

    // The parameter arrangement: toolbar and card.
    frVer = new QWidget;
    auto* ver = new QVBoxLayout(frVer);
    TBar = new QToolBar;
    TBar->setIconSize(QSize(32, 32));
    TBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Accao {
        const char *chave, *dica, *texto;
        QStyle::StandardPixmap icone;
    };
    for (const Accao a : {Accao{"PREVIEW", "Pré-Visualizar Impressão", "Visualizar", QStyle::SP_FileDialogContentsView},
                          Accao{"IMPRIMIR", "Imprimir", "Imprimir", QStyle::SP_DialogSaveButton},
                          Accao{"EMAIL", "Enviar email", "Email", QStyle::SP_DirLinkIcon},
                          Accao{"HELP", "Ajuda", "Ajuda", QStyle::SP_DialogHelpButton},
                          Accao{"SAIR", "Fechar", "Fechar", QStyle::SP_DialogCloseButton}}) {
        QAction* act = TBar->addAction(style()->standardIcon(a.icone), QString::fromUtf8(a.texto));
        // The object name is what findChild looks up below, in Carrega and in
        // LerConfiguracaoListagem, so a key changed in this table must change there and in the
        // handler as well.
        act->setObjectName(QString::fromLatin1(a.chave));
        act->setToolTip(QString::fromUtf8(a.dica));
        const QString chave = QString::fromLatin1(a.chave);
        connect(act, &QAction::triggered, this, [this, chave] {
            if (chave == u"PREVIEW") Botao(0);
            else if (chave == u"IMPRIMIR") Botao(1);
            else if (chave == u"EMAIL") Botao(3);
            else if (chave == u"SAIR") Botao(2);
        });
    }
    // Stays hidden until LerConfiguracaoListagem finds an EMAIL block in the script, which then
    // swaps it with IMPRIMIR.
    TBar->findChild<QAction*>(QStringLiteral("EMAIL"))->setVisible(false);
    TBar->findChild<QAction*>(QStringLiteral("HELP"))->setVisible(false); // no help file of its own
    ver->addWidget(TBar);

    frMapa = new QFrame;
    frMapa->setFrameShape(QFrame::StyledPanel);
    frMapa->setMaximumWidth(10000 / 15);
    auto* mapa = new QVBoxLayout(frMapa);
    lblTitulo = new QLabel;
    QFont ft = lblTitulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 3);
    lblTitulo->setFont(ft);
    lblTitulo->setWordWrap(true);
    mapa->addWidget(lblTitulo);
    auto* id = new QHBoxLayout;
    LisNum = new QLabel;
    LisVer = new QLabel;
    LisData = new QLabel;
    for (auto [t, l] : {std::pair{"Nº ", LisNum}, std::pair{"Versão", LisVer}, std::pair{"de", LisData}}) {
        id->addWidget(new QLabel(QString::fromUtf8(t)));
        l->setFrameShape(QFrame::Panel);
        l->setMinimumWidth(80);
        id->addWidget(l);
    }
    id->addStretch(1);
    btAbout = new QPushButton(QStringLiteral("Sobre ..."));
    btAbout->setMinimumHeight(32);
    id->addWidget(btAbout);
    mapa->addLayout(id);
    auto* opc = new QHBoxLayout;
    DtEmi = new QDateEdit(QDate::currentDate());
    DtEmi->setCalendarPopup(true);
    DtEmi->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DtEmi->setMinimumHeight(32);
    TmpCn = new QSpinBox;
    TmpCn->setRange(30, 3600);
    TmpCn->setMinimumHeight(32);
    ListaPrinters = new QComboBox;
    ListaPrinters->setMinimumHeight(32);
    ListaPrinters->setMinimumWidth(180);
    opc->addWidget(new QLabel(QStringLiteral(" Emissão ")));
    opc->addWidget(DtEmi);
    opc->addWidget(new QLabel(QStringLiteral(" Ligação  ")));
    opc->addWidget(TmpCn);
    opc->addWidget(new QLabel(QStringLiteral(" Impressora")));
    opc->addWidget(ListaPrinters, 1);
    mapa->addLayout(opc);
    frFiltro = new QFrame;
    auto* filtro = new QGridLayout(frFiltro);
    lblMsg = new QLabel(QStringLiteral("LISTAGEM SEM PARÂMETROS"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    // Row 0 across the four columns belongs to this message; criaCampo puts its fields from row 1
    // down.
    filtro->addWidget(lblMsg, 0, 0, 1, 4);
    mapa->addWidget(frFiltro, 1);
    Barra = new QProgressBar;
    Barra->hide();
    mapa->addWidget(Barra);
    auto* bts = new QHBoxLayout;
    const char* textos[4] = {"&Visualizar (F12)", "&Imprimir [F5]", "&Fechar", "Email [F5]"};
    // The array position is the index Botao expects (0 view, 1 print, 2 close, 3 e-mail), while
    // this list gives the order on screen, which keeps e-mail beside print and close at the end.
    for (int i : {0, 1, 3, 2}) {
        botao[i] = new QPushButton(QString::fromUtf8(textos[i]));
        botao[i]->setMinimumSize(150, 48);
        bts->addWidget(botao[i]);
        connect(botao[i], &QPushButton::clicked, this, [this, i] { Botao(i); });
    }
    botao[3]->hide(); // takes the place of "Imprimir" when the listing sends e-mail
    mapa->addLayout(bts);
    ver->addWidget(frMapa, 1, Qt::AlignHCenter);
    paginas->addWidget(frVer);

    // The report arrangement.
    painel = new report::PainelVisualizador(report::PainelVisualizador::Tipo::Previa);
    // The viewer reports its commands by key and this handler maps them onto the same methods the
    // card uses, so both pages follow the same rules.
    painel->Comando = [this](const QString& k) {
        if (k == u"SAIR") Botao(2);
        else if (k == u"F5") Botao(1);
        else if (k == u"FILTRAR") MostraParametros();
        else if (k == u"F12") {
            // F12 works as a switch: from the viewer it goes back to the card, from the card it
            // runs the listing, unless a failed load has disabled the view button.
            if (paginas->currentWidget() == painel) MostraParametros();
            else if (botao[0]->isEnabled()) Botao(0);
        } else if (k == u"EMAIL") frEmail->AlternarEmail();
        else if (k == u"ABOUT") MostraSobre();
        else if (k == u"HELP") {
            QString ficheiro;
            DV2004RotinasBase::MostraAjuda(this, 0, ficheiro);
        }
    };
    painel->PedeExportacao = [this](const QString& tipo) { ExportaDocumento(tipo, false); };
    paginas->addWidget(painel);
    painel->MostraBotao(QStringLiteral("EMAIL"), false);

    frEmail = new PainelEmailListagem(this);

    // Single shot, so an automatic listing runs once. The run starts from the event loop after
    // Carrega has returned, which lets the caller show the dialog first.
    TimerAuto.setSingleShot(true);
    TimerAuto.setInterval(10);
    connect(&TimerAuto, &QTimer::timeout, this, &frm2004ListaModPrev::ExecutaAutomatico);
    connect(btAbout, &QPushButton::clicked, this, &frm2004ListaModPrev::MostraSobre);
    // The report toolbar's IMPRIMIR prints on the printer chosen on the card.
    connect(ListaPrinters, &QComboBox::currentTextChanged, this, [this](const QString& fila) { painel->Fila = fila; });
}

// The about box gets pointers into def_, not copies; that holds because it is a local object and
// def_ lives as long as the screen.
void frm2004ListaModPrev::MostraSobre()
{
    frm2004ListaSobre sobre(window());
    sobre.Info1 = QStringLiteral("Nº ") + LisNum->text();
    sobre.Info2 = LisData->text();
    sobre.Info3 = QStringLiteral("v.") + LisVer->text();
    sobre.myGrid = &def_.Grelha;
    sobre.myLista = &def_.Propriedades;
    sobre.Carregar();
    base::servicos().executaJanela(sobre);
}

// Does nothing before a first successful run. The export form points at the pages inside mapa_, so
// no new run may replace that report while the form is in use.
void frm2004ListaModPrev::ExportaDocumento(const QString& tipo, bool directo)
{
    if (!mapa_) return;
    frm07Export f(this);
    f.Folhas = &mapa_->Relatorio();
    f.AdoCn = cn_;
    f.Directo = directo;
    f.MailAdress = MailAdress;
    f.NomeFicheiro = DV2004RotinasBase::NomeFicheiroValido(Ficheiro);
    f.PagActual = int(platform::Val(painel->NumPag->text()));
    f.TipoExport = tipo;
    f.Mostra();
}

// The report goes first, since it points at obCmdSQL and the connection. The work tables are
// dropped next, while an own connection still exists: members such as propria_ are destroyed after
// this body ends.
frm2004ListaModPrev::~frm2004ListaModPrev()
{
    mapa_.reset();
    if (cn_) obCmdSQL.DropTables(*cn_);
}

// Loads the listing and prepares the card. Call it once for each dialog, after setting the inputs,
// because the fields it creates are appended to Entradas and to the grid.
void frm2004ListaModPrev::Carrega()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The printer asked for counts if the system offers it, otherwise the default one is taken.
    const QString escolhida = [this] {
        const QStringList todas = FonteImpressoras()();
        return todas.contains(Impressora) ? Impressora : FonteImpressoraDefeito()();
    }();
    ListaPrinters->clear();
    for (const QString& n : FonteImpressoras()()) {
        ListaPrinters->addItem(n);
        // Filling the combo also feeds painel->Fila through currentTextChanged. With printers A,
        // B, C and B wanted, the first insertion selects A and this line then moves to B. If the
        // wanted name is not in the list, the first printer stays selected.
        if (n == escolhida) ListaPrinters->setCurrentIndex(ListaPrinters->count() - 1);
    }
    const int tempo = DV2004RotinasBase::Valores().TempoComando;
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    paginas->setCurrentWidget(frVer);
    // If opening fails, AdoCn stays null and so does cn_; the load below is then skipped and the
    // card ends in its invalid state.
    if (!AdoCn) {
        propria_ = std::make_unique<db::Connection>();
        if (!propria_->Open(db::ligacaoPrincipal()))
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CARREGAR DADOS DA LISTAGEM"), propria_->lastErrorNumber(),
                                          propria_->lastError());
        else AdoCn = propria_.get();
    }
    cn_ = AdoCn;
    // The viewer page is put up before loading, so a listing that runs by itself does not show the
    // card first. When it turns out not to run by itself, ModoParametros(true) further down brings
    // the card back.
    if (AutoVer) ModoParametros(false);
    carregada_ = cn_ && CarregaListagem();
    if (!carregada_) {
        MostraParametros();
        lblMsg->setText(QStringLiteral("LISTAGEM INVÁLIDA/NÃO RECONHECIDA/NÃO AUTORIZADA"));
        lblMsg->show();
        // Close stays enabled, as it is the one command that still has a use without a definition.
        for (QWidget* w : std::initializer_list<QWidget*>{DtEmi, TmpCn, botao[0], botao[1], botao[3]}) w->setEnabled(false);
        for (const char* k : {"IMPRIMIR", "PREVIEW", "EMAIL"}) TBar->findChild<QAction*>(QString::fromLatin1(k))->setEnabled(false);
    } else {
        QDate trabalho = QDate::currentDate();
        try {
            trabalho = base::servicos().dataSessao();
        } catch (const std::exception&) {
            // no till session readable: today
        }
        DtEmi->setDate(trabalho);
        // The floor is applied here and the ceiling by the spin box's range: 0 becomes 30, 45
        // stays 45 and 7200 ends as 3600.
        TmpCn->setValue(tempo > 30 ? tempo : 30);
        // Two ways to run unasked: the launcher wants it and the listing does not forbid it, or
        // the listing demands it. With the launcher's AutoVer true, AutoVerDisable 1 and the
        // listing's own AutoVer 0, the result is false and the card waits for the user.
        const bool sozinha = (AutoVer && def_.Propriedades.AutoVerDisable == 0) || def_.Propriedades.AutoVer == 1;
        LerConfiguracaoListagem();
        if (sozinha) TimerAuto.start();
        else if (AutoVer) ModoParametros(true);
    }
    QApplication::restoreOverrideCursor();
}

// Fills def_ and the card's heading. When the definition can't be read, the heading shows the
// title saved in def_, or the reader's message if there is none, and the window takes the same
// text.
bool frm2004ListaModPrev::CarregaListagem()
{
    const platform::Resultado lida = listagens::LerDefinicao(ListagemLayout, NumeroListagem, def_);
    const bool ok = lida.ok();
    if (!ok) {
        lblTitulo->setText(def_.TituloGuardado.isEmpty() ? lida.texto() : def_.TituloGuardado);
    } else {
        LisNum->setText(QString::number(def_.Propriedades.Numero));
        LisVer->setText(def_.Propriedades.Versao);
        LisData->setText(def_.Propriedades.DATA.toString(QStringLiteral("dd-MM-yyyy")));
        // The script is copied, so the later steps work on script_ and leave the cmdSQL held in
        // def_ alone.
        script_ = def_.Propriedades.cmdSQL;
        lblTitulo->setText(def_.Propriedades.Titulo);
    }
    setWindowTitle(lblTitulo->text());
    return ok;
}

void frm2004ListaModPrev::LerConfiguracaoListagem()
{
    // No bag attached here: word markers take their defaults.
    obCmdSQL.ListaParametros = nullptr;
    // Runs before the blocks and markers are looked for, so these are read from the script with
    // its configuration words already handled.
    obCmdSQL.SubstituirConfiguracoes(script_);
    MailPara.clear();
    MailCc.clear();
    MailBcc.clear();
    MailAssunto.clear();
    MailAnexo.clear();
    MailMensagem.clear();
    MailCampos.clear();
    QString conteudo;
    TemBlocoMail = bloco(script_, QStringLiteral("EMAIL"), conteudo);
    if (TemBlocoMail) {
        QStringList itens;
        // Cuts at each bar and keeps empty items in the middle, because the position decides the
        // meaning: "x|y||z" gives MailPara x, MailCc y, an empty MailBcc and MailAssunto z. A bar
        // at the very end adds no item. From the sixth item on, they go to MailCampos.
        QString resto = conteudo;
        while (!resto.isEmpty()) {
            const int b = resto.indexOf(u'|');
            itens << (b < 0 ? resto : resto.left(b)).trimmed();
            resto = b < 0 ? QString() : resto.mid(b + 1);
        }
        QString* textos[5] = {&MailPara, &MailCc, &MailBcc, &MailAssunto, &MailAnexo};
        for (int i = 0; i < itens.size(); ++i)
            if (i < 5) *textos[i] = itens[i];
            else MailCampos << itens[i];
        botao[1]->hide();
        botao[3]->show();
        painel->MostraBotao(QStringLiteral("EMAIL"), true);
        TBar->findChild<QAction*>(QStringLiteral("IMPRIMIR"))->setVisible(false);
        TBar->findChild<QAction*>(QStringLiteral("EMAIL"))->setVisible(true);
    }
    // bloco leaves conteudo as it was when it finds no block, so the result has to be tested;
    // otherwise the EMAIL items would become the message. MSG is read even without an EMAIL block.
    if (bloco(script_, QStringLiteral("MSG"), conteudo)) MailMensagem = conteudo;
    const int n = cfg_.LeMarcadores(script_);
    for (int u = 0; u < n; ++u) criaCampo(u);
    lblMsg->setVisible(n == 0);
}

// Creates the label and the input for marker u, of a kind chosen by its type letter in either
// case.
void frm2004ListaModPrev::criaCampo(int u)
{
    const auto& c = cfg_.Campos[size_t(u)];
    auto* g = static_cast<QGridLayout*>(frFiltro->layout());
    // Two fields to a row, each taking a label column and an input column: u = 0 goes to row 1,
    // columns 0 and 1; u = 3 goes to row 2, columns 2 and 3.
    const int linha = u / 2 + 1, coluna = (u % 2) * 2;
    g->addWidget(new QLabel(c.caption + QStringLiteral(": ")), linha, coluna);
    // Defaults pass through the launcher's parameters when there are some. The list type further
    // down reads the raw c.omissao instead, since that text holds its choices.
    const QString resolvido = Parametros ? Parametros->ParametroInterno(c.omissao) : c.omissao;
    QWidget* e = nullptr;
    const QChar k = c.tipo.toUpper();
    if (k == u'D') {
        auto* d = new QDateEdit;
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        bool fixa = false;
        d->setDate(ConfiguracaoListagem::DataOmissao(resolvido, config::configBase().PmcData, QDate::currentDate(), &fixa));
        // A date reported as fixed is shown but can't be edited; its widget still joins Entradas
        // and counts in the substitution.
        d->setEnabled(!fixa);
        e = d;
    } else if (k == u'T' || k == u'N') {
        auto* t = new QLineEdit;
        if (k == u'N') {
            double v = 0;
            try {
                // A default that makes the conversion throw leaves v at 0, so the field opens with
                // a number instead of stopping the load.
                v = DV2004RotinasBase::TextoParaMoeda(resolvido).toDouble();
            } catch (const std::exception&) {
            }
            t->setText(platform::FormatVariant(QVariant(v)));
            // Text and number fields are both QLineEdit; this property is what tells them apart.
            t->setProperty("numero", true);
        } else t->setText(resolvido);
        e = t;
    } else if (k == u'L') {
        auto* cb = new QComboBox;
        // The caption is what the user sees, the code travels as the item's data.
        for (const auto& [cap, cod] : ConfiguracaoListagem::ListaValores(c.omissao)) cb->addItem(cap, cod);
        if (cb->count() > 0) cb->setCurrentIndex(0);
        e = cb;
    }
    if (e) {
        e->setObjectName(QStringLiteral("campo%1").arg(u + 1));
        e->setMinimumHeight(32);
        g->addWidget(e, linha, coluna + 1);
    }
    // Pushed even when null, for a type with no input, so that Entradas[i] keeps matching
    // cfg_.Campos[i]; SubstituiParametros pairs them by position.
    Entradas.push_back(e);
}

// Reads the widgets at the moment of the call, so each run takes what the card shows then. The
// returned text goes to novoMapa as its SQL and resumo as the report's parameter summary.
QString frm2004ListaModPrev::SubstituiParametros(const QString& texto, QString* resumo)
{
    const std::vector<ConfiguracaoListagem::Valor> valores = ValoresEntradasListagem(Entradas, cfg_.Campos.size());
    const QString r = cfg_.Substitui(texto, valores, resumo);
    // The e-mail texts take the same {Caption} values.
    for (size_t i = 0; i < cfg_.Campos.size() && i < valores.size(); ++i)
        for (QString* t : {&MailPara, &MailCc, &MailBcc, &MailAssunto, &MailAnexo, &MailMensagem})
            cls2004ListaFazSQL::InsereValorCmdSQL(*t, cfg_.Campos[i].caption, valores[i].etiqueta);
    return r;
}

// Chooses the page and also whether the viewer offers a way back to the card. MostraParametros, by
// contrast, changes the page and leaves the FILTRAR button as it is.
void frm2004ListaModPrev::ModoParametros(bool visivel)
{
    paginas->setCurrentWidget(visivel ? frVer : static_cast<QWidget*>(painel));
    filtrar_ = visivel;
    painel->MostraBotao(QStringLiteral("FILTRAR"), visivel);
    // Without the way back the "[F12] - Filtro/Ver " hint goes too.
    if (QLabel* f12 = painel->StBarView->findChild<QLabel*>()) f12->setVisible(visivel);
    painel->arrumaDicas();
}

// Returns to the card with its values kept, since the input widgets are not rebuilt. The card has
// to be enabled again because Botao disables it before a viewing run.
void frm2004ListaModPrev::MostraParametros()
{
    if (frEmail->isVisible()) frEmail->AlternarEmail();
    paginas->setCurrentWidget(frVer);
    painel->VisorActivo = false;
    frMapa->setEnabled(true);
}

void frm2004ListaModPrev::ExecutaAutomatico()
{
    TimerAuto.stop();
    Botao(0);
}

// Prepares a report without executing it. It borrows def_, obCmdSQL, the connection and the
// launcher's parameters, so it must not outlive them; ListaParametros is null when the launcher
// gave none.
std::unique_ptr<ar2004ListaCfgMapa> frm2004ListaModPrev::novoMapa(const QString& sql, const QString& resumo)
{
    auto m = std::make_unique<ar2004ListaCfgMapa>();
    m->ConnAdo = cn_;
    m->GridCFG = &def_.Grelha;
    m->Propriedades = &def_.Propriedades;
    m->FazCmdSQL = &obCmdSQL;
    m->ListaParametros = Parametros.get();
    m->SQLSource = sql;
    m->TituloMapa = def_.Propriedades.Titulo;
    m->Parametros = resumo;
    m->UsaQRCode = def_.Propriedades.UsaQRCode;
    m->TipoUso = 1;
    return m;
}

bool frm2004ListaModPrev::RunReport()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString resumo;
    const QString sql = SubstituiParametros(script_, &resumo);
    obCmdSQL.OnOpenBarra = [this](qint32 maximo) {
        // The maximum is kept at 1 or more because a QProgressBar with range 0 to 0 turns into a
        // busy indicator.
        Barra->setRange(0, maximo > 0 ? maximo : 1);
        Barra->setValue(0);
        Barra->show();
    };
    // v is a step, not a position. The sum is capped because QProgressBar ignores values outside
    // its range: at 8 of 10, a step of 5 gives 10.
    obCmdSQL.OnGoBarra = [this](qint32 v) { Barra->setValue(std::min(Barra->maximum(), Barra->value() + v)); };
    obCmdSQL.OnCloseBarra = [this] { Barra->hide(); };
    auto m = novoMapa(sql, resumo);
    const platform::Resultado feito = m->Executar();
    // The wait cursor goes before the notices and the error dialog, which need the user's answer.
    QApplication::restoreOverrideCursor();
    AvisosMapa::mostra(m->TiraAvisos());
    if (!feito) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CONSTRUIR LISTAGEM"), -1, feito.paraRegisto());
        return false;
    }
    // The viewer lets go of the report it shows before that report goes.
    painel->arv->setReportSource(nullptr);
    // The previous report is replaced here, after the new one has succeeded; a failed run returns
    // earlier and leaves the old one available to export and PDF.
    mapa_ = std::move(m);
    paginas->setCurrentWidget(painel);
    painel->VisorActivo = true;
    painel->RunReport(mapa_->Relatorio());
    return true;
}

// Needs a finished run, as the field values come from the report. The lambda keeps a plain pointer
// to it, good until the next run replaces mapa_; Botao then calls this again.
void frm2004ListaModPrev::PreencheEmail()
{
    if (!mapa_) return;
    frEmail->Relatorio = &mapa_->Relatorio();
    ar2004ListaCfgMapa* m = mapa_.get();
    frEmail->PrepararEmail(MailPara, MailCc, MailBcc, MailAssunto, MailMensagem, MailCampos,
                           [m](const QString& c) { return m->CampoMapa(c); }, MailAnexo);
}

// Writes the report already in mapa_, with no new run, and gives a refusal when there is none.
platform::Resultado frm2004ListaModPrev::ExportPDF(const QString& ficheiro)
{
    if (!mapa_) return platform::Resultado::recusada(QStringLiteral("Não há mapa para exportar."));
    return listagens::GravaPdfListagem(mapa_->Relatorio(), ficheiro);
}

void frm2004ListaModPrev::Botao(int indice)
{
    // Handed over before anything else so that a run started below finds the card's issue date.
    // The empty QTime makes it midnight.
    DV2004RotinasBase::DataEmissaoListagem(true, QDateTime(DtEmi->date(), QTime()));
    // Tested before carregada_, so a screen whose listing failed to load can still be closed.
    if (indice == 2) {
        close();
        return;
    }
    // Also stops F5, which reaches this method without looking at whether the button is enabled.
    if (!carregada_) return;
    // Only a connection of the screen's own takes the entered time.
    if (propria_) {
        // The same Connection object is closed and opened again, so cn_ keeps pointing at it.
        propria_->Close();
        if (!propria_->Open(db::ligacaoPrincipal()))
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CONSTRUIR LISTAGEM"), propria_->lastErrorNumber(), propria_->lastError());
    }
    if (indice == 0 || indice == 3) {
        ExecucaoMail = indice == 3;
        frMapa->setEnabled(false);
        const users::cls2004UserFact& u = users::userFact();
        // The user's name and address must be in the texts before PreencheEmail hands them to the
        // panel.
        for (QString* t : {&MailAssunto, &MailMensagem}) t->replace(QStringLiteral("![USER]"), u.NomeVisivel());
        for (QString* t : {&MailPara, &MailCc, &MailBcc}) t->replace(QStringLiteral("![EMAIL]"), u.email);
        if (!RunReport()) return;
        if (TemBlocoMail) PreencheEmail();
        // AlternarEmail switches the panel over, so it is called just when the state is not the
        // wanted one. An open panel and a plain view (index 0) compare true with false and it
        // closes; an open panel and another e-mail run compare equal and it stays.
        if (frEmail->isVisible() != (ExecucaoMail && TemBlocoMail)) frEmail->AlternarEmail();
        return;
    }
    if (indice == 1) {
        QString resumo;
        const QString sql = SubstituiParametros(script_, &resumo);
        // Printing executes a report of its own, gone at the end of this block; the one in the
        // viewer and mapa_ stay untouched.
        auto m = novoMapa(sql, resumo);
        platform::Resultado feito = m->Executar();
        AvisosMapa::mostra(m->TiraAvisos());
        // feito carries the outcome of both steps: a failed run skips the printing, and either
        // failure reaches the same dialog below.
        if (feito) feito = DestinoPagina::Imprime(m->Relatorio(), ListaPrinters->currentText(), Brel2004Rotinas::PastaImpressao());
        if (!feito) DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CONSTRUIR LISTAGEM"), -1, feito.paraRegisto());
    }
}

void frm2004ListaModPrev::keyPressEvent(QKeyEvent* e)
{
    // In the parameter arrangement (the viewer's panel takes its own keys).
    if (paginas->currentWidget() == frVer) {
        if (e->key() == Qt::Key_Escape) {
            Botao(2);
            return;
        }
        if (e->key() == Qt::Key_F12 && botao[0]->isEnabled()) {
            Botao(0);
            return;
        }
        if (e->key() == Qt::Key_F5) {
            // Follows the buttons: with an EMAIL block the e-mail button stands where print was,
            // and F5 goes with it.
            Botao(TemBlocoMail ? 3 : 1);
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Enter moves on like Tab; left to QDialog, it would press the default button.
            focusNextChild();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}
