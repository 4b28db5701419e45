/*
 * Builds and runs the editor for a listing kept as text: its bands, totals, SQL and printer
 * settings. MostraModelo puts a FicheiroListagemTexto into the controls and Modelo gathers one
 * back, so opening and saving both pass through that type. Opening clears the editor, shows the
 * parsed file, then runs its SQL to learn the columns that can be placed in the bands. Saving
 * checks the field markers before any file is written. Two flags are shared throughout: alterada_
 * records unsaved work, and carregando_ keeps the controls' change signals from setting it while
 * code fills them.
 */
#include "listings/ui/frm2004EditorMapas.h"
#include "listings/ui/AvisosMapa.h"
#include "platform/SafeFile.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "db/LigacaoUtilizador.h"
#include "listings/cls2004ListaProp.h"
#include "listings/ui/frm2004ListaEscSQL.h"
#include "platform/TextFile.h"
#include "ui/DialogosFicheiro.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTituloEditor = QStringLiteral("Editor de Relatórios");
// Starting text of the printer settings box, one KEY=VALUE pair a line with CR LF ends.
// LimpaEditor loads it, and it stays when a listing names no settings file or the named one cannot
// be opened.
const char* const kImpressoraPadrao =
    "RESET=027,064\r\nCOND=027,033,008\r\nFIMCOND=027,033,001\r\nLARGO=027,033,008 \r\nFIMLARGO=027,033,001\r\nNORMAL=027,033,001\r\n"
    "SALTO=010,013\r\nESP1=027,033,064\r\nESP2=027,033,032\r\nPRINTER=.\\PRINTER.TXT\r\nTOPO=0\r\nFINAL=5\r\nESQ=2\r\n"
    "CMD=.\\DvImp.exe /U:2 /P:LPT1: /F:.\\PRINTER.TXT\r\nCANCELMSG=1\r\nLINHAS=0\r\nRESUMO=0";

// Box texts keep CR LF between lines; the boxes themselves show one paragraph a line.
QString daCaixaEditor(const QPlainTextEdit* c) { return c->toPlainText().replace(u'\n', QStringLiteral("\r\n")); }
// setPlainText emits textChanged just as typing does. For the bands and the SQL box, a caller that
// is only loading must hold carregando_ true, or the listing counts as altered.
void paraCaixaEditor(QPlainTextEdit* c, const QString& t) { c->setPlainText(QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))); }

// Wrapping is off so a long line stays on one row as it is in the text, and the fixed-pitch font
// keeps columns aligned. The box comes back without a parent; the layout or tab it is added to
// takes ownership.
QPlainTextEdit* caixaBanda()
{
    auto* e = new QPlainTextEdit;
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f(QStringLiteral("Lucida Console"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(8.25);
    e->setFont(f);
    return e;
}

} // namespace

// Builds the menus, the toolbar and the three tabs, then leaves an empty listing ready. Controls
// are created without a parent and get one when their layout or tab receives them.
frm2004EditorMapas::frm2004EditorMapas(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Editor de Relatorios"));
    setWindowModality(Qt::ApplicationModal);
    auto* menu = menuBar()->addMenu(QStringLiteral("&Geral"));
    menu->addAction(QStringLiteral("&Novo"), this, &frm2004EditorMapas::NovaListagem);
    menu->addAction(QStringLiteral("&Abrir"), this, &frm2004EditorMapas::AbrirListagem);
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Guardar"), this, [this] { GravarListagem(false); });
    menu->addAction(QStringLiteral("Guardar &Como"), this, [this] { GravarListagem(true); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Sair"), this, &frm2004EditorMapas::FecharEditor);
    auto* tb = addToolBar(QStringLiteral("Toolbar1"));
    tb->addAction(QStringLiteral("Novo "), this, &frm2004EditorMapas::NovaListagem);
    tb->addAction(QStringLiteral("Abrir modelo"), this, &frm2004EditorMapas::AbrirListagem);
    tb->addAction(QStringLiteral("Guardar"), this, [this] { GravarListagem(false); });
    tb->addAction(QStringLiteral("Guardar como"), this, [this] { GravarListagem(true); });
    auto* mEmpresa = new QMenu(this);
    // Each pair is the menu caption and the exact marker put in the band. The accents and
    // guillemets are UTF-8 bytes, hence fromUtf8 below.
    const char* empresa[9][2] = {{"(E01)  Nome Empresa", "«0:E01:E:25»"},       {"(E02)  Sub Nome Empresa", "«0:E02:E:25»"},
                                 {"(E03)  Morada Empresa", "«0:E03:E:25»"},     {"(E04)  Localidade Empresa", "«0:E04:E:25»"},
                                 {"(E05)  Código Postal Empresa", "«0:E05:E:15»"}, {"(E06)  Telefones Empresa", "«0:E06:E:15»"},
                                 {"(E07)  Capital Social Empresa", "«0:E07:E:15»"}, {"(E08)  Conservatória", "«0:E08:E:25»"},
                                 {"(E09)  Nº Contribuinte Empresa", "«0:E09:E:25»"}};
    for (const auto& e : empresa) {
        const QString t = QString::fromUtf8(e[1]);
        // The marker is captured by value because it lives only for one turn of the loop.
        // CaixaActiva is read when the item is chosen, so the text goes to the band that last had
        // the focus.
        mEmpresa->addAction(QString::fromUtf8(e[0]), this, [this, t] { InserirNaBanda(CaixaActiva, false, t); });
    }
    auto* mConf = new QMenu(this);
    // These names go into the band as written here, between «[ and ]». Some get a longer caption
    // only: COND is shown as CONDENSADO but inserts «[COND]».
    for (const char* c : {"RESET", "COND", "FIMCOND", "SUBLINHADO", "FIMSUBL", "LARGO", "FIMLARGO", "NORMAL", "SALTO", "SALTO_b", "ESP1",
                          "ESP2", "ESP3", "ESP4", "ESP5", "ESP6", "GAVETA"}) {
        const QString n = QString::fromLatin1(c);
        const QString texto = n == u"COND" ? QStringLiteral("CONDENSADO") : n == u"FIMCOND" ? QStringLiteral("FIM CONDENSADO")
                            : n == u"FIMSUBL" ? QStringLiteral("FIM SUBLINHADO") : n == u"FIMLARGO" ? QStringLiteral("FIM LARGO") : n;
        mConf->addAction(texto, this, [this, n] { InserirNaBanda(CaixaActiva, false, QStringLiteral("«[%1]»").arg(n)); });
    }
    for (auto [texto, m] : {std::pair{"Campos comuns ", mEmpresa}, std::pair{"Campos de formatação ", mConf}}) {
        auto* b = new QToolButton;
        b->setText(QString::fromUtf8(texto));
        b->setMenu(m);
        b->setPopupMode(QToolButton::InstantPopup);
        tb->addWidget(b);
    }
    tb->addAction(QStringLiteral("Sair"), this, &frm2004EditorMapas::FecharEditor);

    ssTabBase = new QTabWidget;
    setCentralWidget(ssTabBase);
    // RELATÓRIO: header and groups, detail types, footer and groups; the fields and totals.
    auto* rel = new QWidget;
    auto* gr = new QGridLayout(rel);
    ssTabCab = new QTabWidget;
    ssTabLinha = new QTabWidget;
    ssTabRoda = new QTabWidget;
    const char* cab[4] = {"Cabeçalho", "Grupo 1", "Grupo 2", "Grupo 3"};
    const char* lin[4] = {"Detalhes", "Linha Tipo 1", "Linha Tipo 2", "Linha Tipo 3"};
    const char* rod[4] = {"Roda-pé", "Grupo 1", "Grupo 2", "Grupo 3"};
    // One index ties together a header page, its column box and its totals list: 0 is the report
    // itself, 1 to 3 are the groups. InserirNaBanda and AdicionaTotal rely on it when they use the
    // current tab of ssTabCab as an index into EditTot.
    for (int i = 0; i < 4; ++i) {
        auto* p = new QWidget;
        auto* h = new QHBoxLayout(p);
        h->setContentsMargins(2, 2, 2, 2);
        EditCab[size_t(i)] = caixaBanda();
        h->addWidget(EditCab[size_t(i)], 3);
        auto* v = new QVBoxLayout;
        v->addWidget(new QLabel(QStringLiteral(" Coluna")));
        EcrGrupo[size_t(i)] = new QComboBox;
        EcrGrupo[size_t(i)]->setEditable(true);
        // The report header has no grouping column, so box 0 is disabled and Modelo does not read
        // it.
        EcrGrupo[size_t(i)]->setEnabled(i > 0);
        v->addWidget(EcrGrupo[size_t(i)]);
        v->addWidget(new QLabel(i >= 2 ? QStringLiteral(" TOTALIZADORES") : QStringLiteral(" Totalizadores")));
        EditTot[size_t(i)] = new QListWidget;
        // Lets eventFilter catch the Delete key on the totals.
        EditTot[size_t(i)]->installEventFilter(this);
        v->addWidget(EditTot[size_t(i)], 1);
        h->addLayout(v, 1);
        ssTabCab->addTab(p, QString::fromUtf8(cab[i]));
        EditLinha[size_t(i)] = caixaBanda();
        ssTabLinha->addTab(EditLinha[size_t(i)], QString::fromUtf8(lin[i]));
        EditRoda[size_t(i)] = caixaBanda();
        ssTabRoda->addTab(EditRoda[size_t(i)], QString::fromUtf8(rod[i]));
        for (QPlainTextEdit* c : {EditCab[size_t(i)], EditLinha[size_t(i)], EditRoda[size_t(i)]}) {
            // The filter gives these boxes F10 and F11 and notes which one has the focus. The SQL
            // and printer boxes do not get it, so they can never become CaixaActiva.
            c->installEventFilter(this);
            connect(c, &QPlainTextEdit::textChanged, this, [this] { if (!carregando_) alterada_ = true; });
        }
        connect(EcrGrupo[size_t(i)], &QComboBox::editTextChanged, this, [this] { if (!carregando_) alterada_ = true; });
        connect(EditTot[size_t(i)], &QListWidget::itemClicked, this, [this] { alterada_ = true; });
    }
    gr->addWidget(ssTabCab, 0, 0);
    gr->addWidget(ssTabLinha, 1, 0);
    gr->addWidget(ssTabRoda, 2, 0);
    auto* campos = new QVBoxLayout;
    ListCampo = new QListWidget;
    EcrCampo = new QLineEdit;
    btTot = new QPushButton(QStringLiteral("T."));
    campos->addWidget(ListCampo, 1);
    campos->addWidget(EcrCampo);
    campos->addWidget(btTot);
    gr->addLayout(campos, 0, 1, 3, 1);
    gr->setColumnStretch(0, 4);
    gr->setColumnStretch(1, 1);
    ssTabBase->addTab(rel, QStringLiteral("RELATÓRIO"));
    // A click only copies the column name to the edit line; AdicionaTotal takes the name from
    // there, so it can be changed or typed by hand first.
    connect(ListCampo, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { EcrCampo->setText(i->text()); });
    connect(btTot, &QPushButton::clicked, this, &frm2004EditorMapas::AdicionaTotal);

    auto* sqlp = new QWidget;
    auto* vs = new QVBoxLayout(sqlp);
    vs->addWidget(new QLabel(QStringLiteral("Comando SQL de suporte ao relatório")));
    EcrSQL = caixaBanda();
    vs->addWidget(EcrSQL, 1);
    BtSql = new QPushButton(QStringLiteral("Editar SQL"));
    vs->addWidget(BtSql, 0, Qt::AlignRight);
    ssTabBase->addTab(sqlp, QStringLiteral("COMANDO SQL"));
    connect(BtSql, &QPushButton::clicked, this, &frm2004EditorMapas::EditarSQL);
    connect(EcrSQL, &QPlainTextEdit::textChanged, this, [this] { if (!carregando_) alterada_ = true; });

    auto* inf = new QWidget;
    auto* gi = new QGridLayout(inf);
    gi->addWidget(new QLabel(QStringLiteral("Informações Gerais")), 0, 0, 1, 2);
    const char* legendas[5] = {" Titulo da Listagem", " Data", " Número", " Autor", " Comentários"};
    for (int i = 0; i < 5; ++i) {
        gi->addWidget(new QLabel(QString::fromUtf8(legendas[i])), i + 1, 0);
        EcrTxt[size_t(i)] = new QLineEdit;
        gi->addWidget(EcrTxt[size_t(i)], i + 1, 1);
        connect(EcrTxt[size_t(i)], &QLineEdit::textChanged, this, [this] { if (!carregando_) alterada_ = true; });
    }
    EcrFlag = new QCheckBox(QStringLiteral("Ignora Ecrã de filtro   "));
    gi->addWidget(EcrFlag, 6, 1);
    // clicked fires on user action and not on setChecked, so this handler needs no carregando_
    // test.
    connect(EcrFlag, &QCheckBox::clicked, this, [this] { alterada_ = true; });
    gi->addWidget(new QLabel(QStringLiteral(" Ficheiro de configuração")), 7, 0);
    auto* hi = new QHBoxLayout;
    EcrImp = new QLineEdit;
    LoadImpressora = new QPushButton(QStringLiteral("..."));
    hi->addWidget(EcrImp, 1);
    hi->addWidget(LoadImpressora);
    gi->addLayout(hi, 7, 1);
    gi->addWidget(new QLabel(QStringLiteral(" Configuração de caracteres especiais para o relatório")), 8, 0, 1, 2);
    EditImpressora = caixaBanda();
    gi->addWidget(EditImpressora, 9, 0, 1, 2);
    gi->setRowStretch(9, 1);
    ssTabBase->addTab(inf, QStringLiteral("INFORMAÇÕES/CONFIGURAÇÕES"));
    // Loads a settings file into the box. Cancelling the dialog, or a file that does not open,
    // leaves the box and the name as they were.
    connect(LoadImpressora, &QPushButton::clicked, this, [this] {
        QString caminho = EcrImp->text(), titulo, filtro = QStringLiteral("Cfg.Impressora (*.txt)|*.txt");
        bool so = false;
        int indice = 1;
        long flags = 0;
        if (!DV2004CommonDlg::DialogoAbrir(caminho, titulo, true, false, so, false, filtro, indice, QString(),
                                           QStringLiteral("Configuração de Impressora "), QStringLiteral("txt"), -1, flags))
            return;
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) return;
        paraCaixaEditor(EditImpressora, platform::TextFile::decode(f.readAll()));
        // Only the bare name is kept: modelo.txt becomes modelo. Reading and saving a listing add
        // .txt again and look in pasta(), not in the folder chosen here.
        EcrImp->setText(QFileInfo(caminho).fileName().chopped(4));
    });

    lblStatus = new QLabel;
    lblFile = new QLabel;
    statusBar()->addWidget(lblStatus);
    statusBar()->addWidget(lblFile, 1);
    // Must come after every control exists, since it writes to nearly all of them.
    LimpaEditor();
    resize(800, 600);
}

// Worked out on each call, so Pasta may be set after construction.
QString frm2004EditorMapas::pasta() const { return Pasta.isEmpty() ? DV2004RotinasBase::PastaPrograma() : Pasta; }

// Returns to an untitled, unaltered listing by showing a default-constructed model. It does not
// ask about unsaved changes; NovaListagem and AbrirListagem do that before coming here.
void frm2004EditorMapas::LimpaEditor()
{
    carregando_ = true;
    MostraModelo(FicheiroListagemTexto());
    ListCampo->clear();
    EcrCampo->clear();
    // Drops the column names left by the previous listing's query along with the typed text.
    for (QComboBox* c : EcrGrupo) c->clear();
    paraCaixaEditor(EditImpressora, QString::fromUtf8(kImpressoraPadrao));
    lblStatus->setText(QStringLiteral("Novo"));
    lblFile->clear();
    carregando_ = false;
    // The file state is reset last. LerFicheiroListagem also passes through here, so a caller that
    // knows the path must set ficheiro_ and novo_ afterwards.
    ficheiro_.clear();
    novo_ = true;
    alterada_ = false;
}

// Reads the controls afresh on each call and keeps no copy, so the marker check and the write both
// see what is on screen.
FicheiroListagemTexto frm2004EditorMapas::Modelo() const
{
    FicheiroListagemTexto f;
    f.Directa = EcrFlag->isChecked();
    for (size_t i = 0; i < 5; ++i) f.Info[i] = EcrTxt[i]->text();
    f.Impressora = EcrImp->text();
    f.SQL = daCaixaEditor(EcrSQL);
    for (size_t i = 0; i < 4; ++i) {
        f.Cabecalho[i] = daCaixaEditor(EditCab[i]);
        f.Linhas[i] = daCaixaEditor(EditLinha[i]);
        f.Rodape[i] = daCaixaEditor(EditRoda[i]);
        if (i > 0) f.Coluna[i] = EcrGrupo[i]->currentText();
        // The list shows a number before each name; mid(4) takes it off, so T01-VALOR is stored as
        // VALOR. MostraModelo puts the numbers back.
        for (int k = 0; k < EditTot[i]->count(); ++k) f.Totais[i] << EditTot[i]->item(k)->text().mid(4);
    }
    return f;
}

// Fills the controls from a listing without marking it altered. Totals get their number from their
// position.
void frm2004EditorMapas::MostraModelo(const FicheiroListagemTexto& f)
{
    // The earlier value is restored rather than false, because LimpaEditor calls this with the
    // flag already up and still has controls to clear.
    const bool antes = carregando_;
    carregando_ = true;
    EcrFlag->setChecked(f.Directa);
    for (size_t i = 0; i < 5; ++i) EcrTxt[i]->setText(f.Info[i]);
    EcrImp->setText(f.Impressora);
    paraCaixaEditor(EcrSQL, f.SQL);
    for (size_t i = 0; i < 4; ++i) {
        paraCaixaEditor(EditCab[i], f.Cabecalho[i]);
        paraCaixaEditor(EditLinha[i], f.Linhas[i]);
        paraCaixaEditor(EditRoda[i], f.Rodape[i]);
        EcrGrupo[i]->setEditText(f.Coluna[i]);
        EditTot[i]->clear();
        // count() is taken before the item is added, so the first total gets T01 and the tenth
        // T10, padded with a zero to two digits.
        for (const QString& t : f.Totais[i]) EditTot[i]->addItem(QStringLiteral("T%1-%2").arg(EditTot[i]->count() + 1, 2, 10, QChar(u'0')).arg(t));
    }
    carregando_ = antes;
}

// With unsaved changes, answer 2 stops here and 6 saves first; any other answer drops the changes.
// A save that fails or is cancelled also stops, so the work is not lost.
void frm2004EditorMapas::NovaListagem()
{
    if (alterada_) {
        const int r = RotinasPosto::MostraMsgBox(QStringLiteral("Pretende gravar as alterações efectuadas"), 35, kTituloEditor);
        if (r == 2) return;
        if (r == 6 && !GravarListagem(false)) return;
    }
    LimpaEditor();
}

void frm2004EditorMapas::AbrirListagem()
{
    if (alterada_) {
        const int r = RotinasPosto::MostraMsgBox(QStringLiteral("Pretende gravar as alterações efectuadas"), 35, kTituloEditor);
        if (r == 2) return;
        if (r == 6 && !GravarListagem(false)) return;
    }
    QString caminho = QStringLiteral("*.txt"), titulo, filtro = QStringLiteral("Relatório (*.txt)|*.txt");
    bool so = false;
    int indice = 1;
    long flags = 0;
    if (!DV2004CommonDlg::DialogoAbrir(caminho, titulo, true, false, so, false, filtro, indice, QString(), QStringLiteral("Abrir Relatório "),
                                       QStringLiteral("txt"), -1, flags)
        || caminho.isEmpty())
        return;
    LerFicheiroListagem(caminho);
    // Set after the read because LimpaEditor, called inside it, empties ficheiro_ and sets novo_.
    // From here Guardar writes to this path without asking.
    ficheiro_ = caminho;
    novo_ = false;
    lblStatus->setText(QStringLiteral("Edição"));
    lblFile->setText(caminho);
}

// Clears the editor before trying the file, so a failed open leaves an empty listing and returns
// false.
bool frm2004EditorMapas::LerFicheiroListagem(const QString& caminho)
{
    LimpaEditor();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Leitura de Ficheiro"), 53, f.errorString());
        return false;
    }
    const FicheiroListagemTexto m = FicheiroListagemTexto::Ler(f.readAll());
    MostraModelo(m);
    // Needs the SQL and the group columns already on screen, as it reads both from the controls.
    // Opening a listing therefore runs its SQL script.
    TestarComandoSQL();
    if (!m.Impressora.isEmpty()) {
        QFile imp(QDir(pasta()).filePath(m.Impressora + QStringLiteral(".txt")));
        if (imp.open(QIODevice::ReadOnly)) paraCaixaEditor(EditImpressora, platform::TextFile::decode(imp.readAll()));
    }
    // Cleared at the end because refilling the group boxes in TestarComandoSQL changes their text
    // with carregando_ down, which sets the flag.
    alterada_ = false;
    return true;
}

// Returns true only when everything was written. NovaListagem and AbrirListagem depend on that
// before they discard the editor's content.
bool frm2004EditorMapas::GravarListagem(bool pedeNome)
{
    // A field the runner cannot read would print nothing: said with its line, nothing saved.
    if (const QString erro = Modelo().ErroMarcadores(); !erro.isEmpty()) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Marcador de campo inválido. A listagem não foi gravada.\n") + erro, 48, kTituloEditor);
        return false;
    }
    // An untitled listing has no path yet, so plain Guardar asks for one as Guardar Como does.
    if (pedeNome || novo_) {
        QString caminho, titulo, filtro = QStringLiteral("Relatório (*.txt)|*.txt");
        int indice = 1;
        long flags = 0;
        if (!DV2004CommonDlg::DialogoGravar(caminho, titulo, true, filtro, indice, QString(), QStringLiteral("Guardar Relatório "),
                                            QStringLiteral("txt"), -1, flags)
            || caminho.isEmpty())
            return false;
        ficheiro_ = caminho;
    }
    if (!GravarFicheiroListagem(ficheiro_)) return false;
    novo_ = false;
    lblStatus->setText(QStringLiteral("Edição"));
    lblFile->setText(ficheiro_);
    alterada_ = false;
    return true;
}

// Writes the listing and, when a settings name is given, the printer text beside it. The second
// file is tried only once the first has been written.
bool frm2004EditorMapas::GravarFicheiroListagem(const QString& caminho)
{
    const QString versao = QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("1.0.0") : QCoreApplication::applicationVersion();
    QString erro;
    if (!platform::writeFile(caminho, Modelo().Escrever(versao, QDateTime::currentDateTime()), &erro)) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Gravação de Ficheiro"), 75, erro);
        return false;
    }
    // With a blank name the printer text is not written. Otherwise it replaces that file in
    // pasta(), and other listings naming the same file will read the new settings.
    if (!EcrImp->text().trimmed().isEmpty()
        && !platform::writeFile(QDir(pasta()).filePath(EcrImp->text() + QStringLiteral(".txt")),
                                platform::TextFile::encode(daCaixaEditor(EditImpressora)), &erro)) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Gravação de Ficheiro"), 75, erro);
        return false;
    }
    return true;
}

// Runs the SQL to discover its columns, then offers them in ListCampo and in the three group
// boxes. The script's command blocks really execute here, not just the final SELECT.
void frm2004EditorMapas::TestarComandoSQL()
{
    ListCampo->clear();
    for (size_t i = 1; i < 4; ++i) {
        // Clearing an editable box also wipes its typed text, so the chosen group column is saved
        // and put back.
        const QString t = EcrGrupo[i]->currentText();
        EcrGrupo[i]->clear();
        EcrGrupo[i]->setEditText(t);
    }
    if (EcrSQL->toPlainText().trimmed().isEmpty()) return;
    // Opened only when AdoCn is null. It lives outside the try so the catch block can still use
    // the connection, and it closes when the method ends.
    std::unique_ptr<db::Connection> propria;
    db::Connection* cn = AdoCn;
    cls2004ListaFazSQL p;
    Cls2004ListaParSql bag;
    p.ListaParametros = &bag;
    p.Uso = 0;
    // Kept outside the try so that the error message can show the text as far as processing had
    // taken it.
    QString s = daCaixaEditor(EcrSQL);
    try {
        if (!cn) {
            propria = std::make_unique<db::Connection>();
            if (!propria->Open(DV2004RotinasBase::Valores().LigacaoPrincipal)) throw db::DbError(-1, propria->lastError());
            cn = propria.get();
        }
        s = p.ProcessarSQLFiltro(s);
        p.SubstituirConfiguracoes(s);
        // The trial runs the text on a connection of its own, as the listing will.
        db::LigacaoUtilizador corrida(*cn);
        if (!corrida.ok()) throw db::DbError(-1, corrida.abertura().paraRegisto(), {}, corrida.abertura());
        p.ProcessarComandos(s, corrida.cn());
        AvisosMapa::mostra(p.TiraAvisos());
        // Asked for after the commands and on the same connection, so the SELECT can read the work
        // tables they made.
        const db::Recordset r = corrida.cn().Query(p.SelectFinal(s, corrida.cn()));
        for (int i = 0; i < r.FieldCount(); ++i) {
            const QString nome = r.FieldName(i);
            auto* item = new QListWidgetItem(nome);
            // The type is judged from the first row's value. With no rows every column counts as
            // not text, and F10 then inserts N markers.
            const bool texto = !r.Eof() && r.Value(i).typeId() == QMetaType::QString;
            item->setData(Qt::UserRole, texto);
            ListCampo->addItem(item);
            for (size_t g = 1; g < 4; ++g) {
                // Adding the first item to an empty box selects it and overwrites the edit text,
                // so the text is kept and restored around each addItem.
                const QString t = EcrGrupo[g]->currentText();
                EcrGrupo[g]->addItem(nome);
                EcrGrupo[g]->setEditText(t);
            }
        }
        if (ListCampo->count() > 0) ListCampo->setCurrentRow(0);
        p.DropTables(corrida.cn());
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(s + QChar(13) + QStringLiteral("FALHA NO EXECUÇÃO DO COMANDO SQL"), 0, QString::fromLocal8Bit(e.what()));
        // corrida has already been destroyed when control gets here, so the tables are dropped
        // through cn. It is null if the connection could not be opened, and then there is nothing
        // to drop.
        if (cn) p.DropTables(*cn);
    }
}

// Inserts the given text; when it is empty, a marker is built from the selected total (total true)
// or the selected column. Empty lists insert nothing, and a null box gives a message.
void frm2004EditorMapas::InserirNaBanda(QPlainTextEdit* caixa, bool total, const QString& texto)
{
    if (!caixa) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Colocação de campo"), 91, QStringLiteral("Nenhuma banda escolhida."));
        return;
    }
    QString t = texto;
    if (t.isEmpty() && total) {
        // The group comes from the header tab on show, not from the band receiving the marker.
        const int g = ssTabCab->currentIndex();
        QListWidget* l = EditTot[size_t(g)];
        if (l->count() == 0) return;
        // currentRow is -1 with nothing selected, which max turns into the first total. In group
        // 1, the third row gives p = 3 and the marker «1:T03:D:10».
        const int p = std::max(0, l->currentRow()) + 1;
        t = QStringLiteral("«%1:T%2:D:10»").arg(g).arg(p, 2, 10, QChar(u'0'));
    } else if (t.isEmpty()) {
        if (ListCampo->count() == 0) return;
        const QListWidgetItem* i = ListCampo->currentItem() ? ListCampo->currentItem() : ListCampo->item(0);
        // The letter comes from the flag stored by TestarComandoSQL: a text column NOME gives
        // «C:NOME:D:10», any other kind starts with N.
        t = QStringLiteral("«%1:%2:D:10»").arg(i->data(Qt::UserRole).toBool() ? QStringLiteral("C") : QStringLiteral("N"), i->text().trimmed());
    }
    QTextCursor c = caixa->textCursor();
    // insertText replaces the selected text, if there is any.
    c.insertText(t);
    caixa->setTextCursor(c);
    // A menu or toolbar choice may have moved the focus; giving it back lets typing go on after
    // the marker.
    caixa->setFocus();
}

// Rebuilds the prefixes from the positions: with T01 removed, T02-VALOR becomes T01-VALOR.
void frm2004EditorMapas::renumera(int g)
{
    QListWidget* l = EditTot[size_t(g)];
    for (int k = 0; k < l->count(); ++k)
        l->item(k)->setText(QStringLiteral("T%1-%2").arg(k + 1, 2, 10, QChar(u'0')).arg(l->item(k)->text().mid(4)));
}

// Adds the column to the totals of the header tab on show, and selects it so that F11 inserts it
// straight away. A blank name is ignored.
void frm2004EditorMapas::AdicionaTotal()
{
    const QString c = EcrCampo->text().trimmed();
    if (c.isEmpty()) return;
    QListWidget* l = EditTot[size_t(ssTabCab->currentIndex())];
    l->addItem(QStringLiteral("T%1-%2").arg(l->count() + 1, 2, 10, QChar(u'0')).arg(c));
    l->setCurrentRow(l->count() - 1);
    alterada_ = true;
}

// With no row selected the first total goes.
void frm2004EditorMapas::ApagaTotal(int g)
{
    QListWidget* l = EditTot[size_t(g)];
    if (l->count() == 0) return;
    const int p = std::max(0, l->currentRow());
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete l->takeItem(p);
    if (p < l->count()) l->setCurrentRow(p);
    renumera(g);
    alterada_ = true;
}

// prop carries the text into the dialog and back, and is read again only when bOk is set. Filling
// the box with carregando_ down marks the listing altered when the text is set, and the query is
// then run again to refresh the columns.
void frm2004EditorMapas::EditarSQL()
{
    cls2004ListaProp prop;
    prop.cmdSQL = daCaixaEditor(EcrSQL);
    prop.EditaSQL = true;
    frm2004ListaEscSQL e(&prop, AdoCn, this);
    e.Pasta = Pasta;
    e.exec();
    if (e.bOk) {
        paraCaixaEditor(EcrSQL, prop.cmdSQL);
        TestarComandoSQL();
    }
}

// Goes through closeEvent, so it returns false when the user chooses to stay.
bool frm2004EditorMapas::FecharEditor() { return close(); }

// Only answer 6 lets the window close with unsaved changes, and closing does not save them.
void frm2004EditorMapas::closeEvent(QCloseEvent* e)
{
    if (alterada_ && RotinasPosto::MostraMsgBox(QStringLiteral("Alterações não Gravadas! Confirma esta operação"), 68, kTituloEditor) != 6) {
        e->ignore();
        return;
    }
    e->accept();
}

bool frm2004EditorMapas::eventFilter(QObject* o, QEvent* e)
{
    // The event is only noted here and goes on to the box as usual.
    if (e->type() == QEvent::FocusIn)
        if (auto* c = qobject_cast<QPlainTextEdit*>(o)) CaixaActiva = c;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F10 inserts the selected column and F11 the selected total, both as built by
        // InserirNaBanda from an empty text. Returning true keeps the key from the box.
        if (auto* c = qobject_cast<QPlainTextEdit*>(o); c && (k->key() == Qt::Key_F10 || k->key() == Qt::Key_F11)) {
            InserirNaBanda(c, k->key() == Qt::Key_F11, QString());
            return true;
        }
        for (int g = 0; g < 4; ++g)
            if (o == EditTot[size_t(g)] && k->key() == Qt::Key_Delete) {
                ApagaTotal(g);
                return true;
            }
    }
    return QMainWindow::eventFilter(o, e);
}
