/*
 * Edits the company's mail, lookup and external system settings, and from the same screen sends a
 * test message, makes or restores a backup and runs the exchange with the external system. carrega
 * puts the stored values into cfg_ through aplica, shows them, and keeps two snapshots: guardado_
 * as stored and mostrado_ as shown. Gravar validates, sends the fields that differ from mostrado_
 * with the stored value each started from, and reads again. Long work is called straight from the
 * key handlers, between ocupado and livre, which switch the other keys off and on. Its outcome is
 * left in Resposta.
 */
#include "config/ui/frmConfEmpresa.h"
#include "config/ui/AvisosConfig.h"

#include "base/CopiaSeguranca.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasLigacao.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/LeituraConfig.h"
#include "config/RegistoBackup.h"
#include "config/RepoeCopia.h"
#include "config/ui/PaginaSeries.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Recordset.h"
#include "exchange/clsDocExterno.h"
#include "exchange/mail/CorreioSMTP.h"
#include "fiscal/PortaFiscal.h"
#include "users/cls2004UserFact.h"
#include "widgets/TeclaTeclado.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kMaxParametroLongo = 500; // a long parameter's ValueCFG

QGridLayout* grelhaEmpresa(QWidget* w)
{
    auto* g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    return g;
}

// A tab page of framed groups, top to bottom, the rest of the page left empty.
QGridLayout* grupoPagina(QWidget* pagina, const QString& titulo)
{
    // The first group on a page finds no layout and creates one holding just a stretch. Each group
    // then goes in at count - 1, right above that stretch: with one group present the count is 2,
    // so the next goes in at 1, below the first.
    auto* l = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!l) {
        l = new QVBoxLayout(pagina);
        l->addStretch(1);
    }
    auto* gb = new QGroupBox(titulo);
    l->insertWidget(l->count() - 1, gb);
    return grelhaEmpresa(gb);
}

// The maximum also cuts a longer stored value when it is shown. carrega fills mostrado_ from the
// field after that, so the cut alone does not count as a change by the operator.
QLineEdit* campoEmpresa(const QString& nome, int maximo = kMaxParametroLongo)
{
    auto* e = new QLineEdit;
    e->setObjectName(nome);
    e->setMaxLength(maximo);
    return e;
}

QPushButton* teclaEmpresa(const QString& texto, const QString& nome)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(nome);
    b->setMinimumSize(110, 30);
    return b;
}

// "host", "host:port", "smtp://host[:port]" or "smtps://host[:port]", nothing else.
bool servidorSMTPValido(const QString& s)
{
    QString t = s.trimmed();
    if (t.isEmpty()) return true;
    if (!t.contains(QStringLiteral("://"))) t = QStringLiteral("smtp://") + t;
    const QUrl u(t, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty()) return false;
    if (u.scheme() != u"smtp" && u.scheme() != u"smtps") return false;
    if (!u.path().isEmpty() || u.hasQuery() || !u.userInfo().isEmpty()) return false;
    return u.port() == -1 || (u.port() > 0 && u.port() < 65536);
}

bool enderecoCorreioValido(const QString& a)
{
    // One "@", and at least one dot in the part after it. Blanks, quotes, angle brackets and the
    // list separators are refused on both sides, so two addresses run together do not pass as one.
    static const QRegularExpression re(QStringLiteral("^[^@\\s<>,;\"]+@[^@\\s<>,;\"]+\\.[^@\\s<>,;\"]+$"));
    return re.match(a).hasMatch();
}

// Every address of a list (";" or "," between them) well formed.
bool listaEnderecosValida(const QString& lista)
{
    // When Enderecos finds no address in the text the loop does not run and the list passes: the
    // hidden copy is optional.
    for (const QString& a : CorreioSMTP::Enderecos(lista))
        if (!enderecoCorreioValido(a)) return false;
    return true;
}

QString ligacaoEmpresa() { return DV2004RotinasBase::Valores().LigacaoPrincipal; }

// The NIF lookup's address: empty (the service's own) or an http(s) address of a host.
bool enderecoServicoValido(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) return true;
    const QUrl u(t, QUrl::StrictMode);
    return u.isValid() && !u.host().isEmpty() && (u.scheme() == u"https" || u.scheme() == u"http") && u.userInfo().isEmpty()
           && !u.hasQuery() && !u.hasFragment();
}

// Kept in the user's own settings and not among the company's parameters, which is why it is
// absent from kCampos and Gravar compares and saves it apart.
QString enderecoNIFGuardado()
{
    return RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("NIFPT"), QStringLiteral("Endereco"));
}

QDateEdit* dataEmpresa(const QString& nome, const QDate& d)
{
    auto* e = new QDateEdit(d);
    e->setObjectName(nome);
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(true);
    return e;
}

} // namespace

// construir has to come before Carrega, which writes straight into the fields it makes. A failed
// read is told by Carrega and the screen still opens, but Gravar will then refuse to save.
frmConfEmpresa::frmConfEmpresa(config::ConfigBase& cfg, QWidget* dono) : QDialog(dono), cfg_(cfg)
{
    setWindowTitle(QStringLiteral("Configurar Empresa"));
    setObjectName(QStringLiteral("frmConfEmpresa"));
    construir();
    Carrega();
    resize(640, 420);
}

// Each field that Valida can point at must sit in a group box placed directly on its tab page.
// Valida finds the tab to show by going up two parents from the field, so one more container
// between them would break that step.
void frmConfEmpresa::construir()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    ssTab = new QTabWidget;
    ssTab->setObjectName(QStringLiteral("ssTab"));

    auto* correio = new QWidget;
    {
        QGridLayout* g = grupoPagina(correio, QStringLiteral(" SERVIDOR DE CORREIO (SMTP) "));
        EcrSMTP = campoEmpresa(QStringLiteral("EcrSMTP"));
        EcrNome = campoEmpresa(QStringLiteral("EcrNome"));
        EcrLogin = campoEmpresa(QStringLiteral("EcrLogin"));
        EcrSenha = campoEmpresa(QStringLiteral("EcrSenha"));
        EcrSenha->setEchoMode(QLineEdit::Password);
        chkApagaSenha = new QCheckBox(QStringLiteral("Apagar a senha guardada"));
        EcrBCC = campoEmpresa(QStringLiteral("EcrBCC"));
        chkSSL = new QCheckBox(QStringLiteral("Ligação segura (SSL/TLS) obrigatória"));
        chkSSL->setObjectName(QStringLiteral("chkSSL"));
        // Without it a login is sent only over TLS; with it, to a relay of the shop's own network.
        chkSemTLS = new QCheckBox(QStringLiteral("Servidor local sem TLS (inseguro: a senha segue sem cifra)"));
        chkSemTLS->setObjectName(QStringLiteral("chkSemTLS"));
        int r = 0;
        g->addWidget(new QLabel(QStringLiteral(" Servidor")), r, 0);
        g->addWidget(EcrSMTP, r++, 1);
        g->addWidget(new QLabel(QStringLiteral(" Nome do remetente")), r, 0);
        g->addWidget(EcrNome, r++, 1);
        g->addWidget(new QLabel(QStringLiteral(" Utilizador")), r, 0);
        g->addWidget(EcrLogin, r++, 1);
        g->addWidget(new QLabel(QStringLiteral(" Senha")), r, 0);
        g->addWidget(EcrSenha, r++, 1);
        g->addWidget(chkApagaSenha, r++, 1);
        g->addWidget(new QLabel(QStringLiteral(" Cópia oculta (BCC)")), r, 0);
        g->addWidget(EcrBCC, r++, 1);
        g->addWidget(chkSSL, r++, 1);
        g->addWidget(chkSemTLS, r++, 1);
        QGridLayout* t = grupoPagina(correio, QStringLiteral(" MENSAGEM DE TESTE "));
        EcrTestePara = campoEmpresa(QStringLiteral("EcrTestePara"));
        BtTeste = teclaEmpresa(QStringLiteral("Enviar mensagem de teste"), QStringLiteral("BtTeste"));
        t->addWidget(new QLabel(QStringLiteral(" Enviar para")), 0, 0);
        t->addWidget(EcrTestePara, 0, 1);
        t->addWidget(BtTeste, 0, 2);
    }
    auto* servicos = new QWidget;
    {
        QGridLayout* g = grupoPagina(servicos, QStringLiteral(" PESQUISA DE NIF "));
        EcrChaveNIF = campoEmpresa(QStringLiteral("EcrChaveNIF"));
        EcrEnderecoNIF = campoEmpresa(QStringLiteral("EcrEnderecoNIF"));
        EcrEnderecoNIF->setPlaceholderText(QStringLiteral("https://www.nif.pt/"));
        g->addWidget(new QLabel(QStringLiteral(" Chave de acesso")), 0, 0);
        g->addWidget(EcrChaveNIF, 0, 1);
        g->addWidget(new QLabel(QStringLiteral(" Endereço do serviço")), 1, 0);
        g->addWidget(EcrEnderecoNIF, 1, 1);
    }
    auto* copias = new QWidget;
    {
        QGridLayout* g = grupoPagina(copias, QStringLiteral(" BASE DE DADOS DA EMPRESA "));
        BtCopia = teclaEmpresa(QStringLiteral("Criar cópia de segurança"), QStringLiteral("BtCopia"));
        BtRepoe = teclaEmpresa(QStringLiteral("Repor cópia de segurança"), QStringLiteral("BtRepoe"));
        Barra = new QProgressBar;
        Barra->setObjectName(QStringLiteral("Barra"));
        // A single step, so the bar is either empty or full when idle. ocupado changes the range
        // to 0..0 while work goes on, and livre puts this one back.
        Barra->setRange(0, 1);
        Barra->setValue(0);
        Barra->setTextVisible(false);
        lblEstado = new QLabel;
        lblEstado->setObjectName(QStringLiteral("lblEstado"));
        lblEstado->setWordWrap(true);
        g->addWidget(BtCopia, 0, 0);
        g->addWidget(BtRepoe, 0, 1);
        g->addWidget(Barra, 1, 0, 1, 2);
        g->addWidget(lblEstado, 2, 0, 1, 2);
    }
    auto* externo = new QWidget;
    {
        QGridLayout* l = grupoPagina(externo, QStringLiteral(" LIGAÇÃO AO SISTEMA EXTERNO "));
        // 63 agrees with the pattern in Valida: one first character and up to 62 more.
        EcrBDApoio = campoEmpresa(QStringLiteral("EcrBDApoio"), 63);
        EcrAnexos = campoEmpresa(QStringLiteral("EcrAnexos"), 250);
        l->addWidget(new QLabel(QStringLiteral(" Base de dados de apoio")), 0, 0);
        l->addWidget(EcrBDApoio, 0, 1);
        l->addWidget(new QLabel(QStringLiteral(" Pasta dos PDF a arquivar")), 1, 0);
        l->addWidget(EcrAnexos, 1, 1);
        QGridLayout* g = grupoPagina(externo, QStringLiteral(" IMPORTAR DO SISTEMA EXTERNO "));
        BtImpEnc = teclaEmpresa(QStringLiteral("Importar encomendas"), QStringLiteral("BtImpEnc"));
        BtImpDoc = teclaEmpresa(QStringLiteral("Importar documentos de stock"), QStringLiteral("BtImpDoc"));
        BtCancelaImp = teclaEmpresa(QStringLiteral("Cancelar"), QStringLiteral("BtCancelaImp"));
        BtCancelaImp->setEnabled(false);
        BarraImp = new QProgressBar;
        BarraImp->setObjectName(QStringLiteral("BarraImp"));
        BarraImp->setValue(0);
        lblImp = new QLabel;
        lblImp->setObjectName(QStringLiteral("lblImp"));
        lblImp->setWordWrap(true);
        EcrImp = new QPlainTextEdit;
        EcrImp->setObjectName(QStringLiteral("EcrImp"));
        EcrImp->setReadOnly(true);
        g->addWidget(BtImpEnc, 0, 0);
        g->addWidget(BtImpDoc, 0, 1);
        g->addWidget(BtCancelaImp, 0, 2);
        g->addWidget(BarraImp, 1, 0, 1, 3);
        // The row numbers decide the place, not the order of the calls: import keys 0, bar 1,
        // period 2, reversal 3, status 4, messages 5. Rows 2 and 3 are filled further down.
        g->addWidget(lblImp, 4, 0, 1, 3);
        g->addWidget(EcrImp, 5, 0, 1, 3);
        auto* a = new QHBoxLayout;
        DtDe = dataEmpresa(QStringLiteral("DtDe"), QDate::currentDate().addDays(-30));
        DtAte = dataEmpresa(QStringLiteral("DtAte"), QDate::currentDate());
        BtIntArt = teclaEmpresa(QStringLiteral("Integrar artigos"), QStringLiteral("BtIntArt"));
        BtCorArt = teclaEmpresa(QStringLiteral("Corrigir artigos"), QStringLiteral("BtCorArt"));
        BtExpQt = teclaEmpresa(QStringLiteral("Exportar guias e facturas"), QStringLiteral("BtExpQt"));
        a->addWidget(new QLabel(QStringLiteral(" De")));
        a->addWidget(DtDe);
        a->addWidget(new QLabel(QStringLiteral(" a")));
        a->addWidget(DtAte);
        a->addWidget(BtIntArt);
        a->addWidget(BtCorArt);
        a->addWidget(BtExpQt);
        g->addLayout(a, 2, 0, 1, 3);
        auto* r = new QHBoxLayout;
        EcrDocRev = campoEmpresa(QStringLiteral("EcrDocRev"), 50);
        BtRevExp = teclaEmpresa(QStringLiteral("Reverter exportação"), QStringLiteral("BtRevExp"));
        r->addWidget(new QLabel(QStringLiteral(" Documento")));
        r->addWidget(EcrDocRev, 1);
        r->addWidget(BtRevExp);
        g->addLayout(r, 3, 0, 1, 3);
    }
    ssTab->addTab(correio, QStringLiteral("Correio"));
    ssTab->addTab(servicos, QStringLiteral("Serviços"));
    ssTab->addTab(copias, QStringLiteral("Cópias de Segurança"));
    // The page is given the connection text once, here, and keeps it for as long as this screen
    // lives. It reads for itself when its tab is shown, so carrega does not deal with it.
    ssTab->addTab(new PaginaSeries(ligacaoEmpresa()), QStringLiteral("Séries"));
    ssTab->addTab(externo, QStringLiteral("Sistema Externo"));
    v->addWidget(ssTab, 1);

    auto* botoes = new QHBoxLayout;
    // The screen closes once saved: it says so beside the key.
    botoes->addWidget(widgets::TeclaTeclado(this));
    botoes->addWidget(new QLabel(QStringLiteral("Ao gravar, o ecrã fecha.")));
    botoes->addStretch(1);
    BtGravar = teclaEmpresa(QStringLiteral("GRAVAR"), QStringLiteral("BtGravar"));
    BtGravar->setToolTip(QStringLiteral("Gravar e fechar"));
    BtSair = teclaEmpresa(QStringLiteral("SAIR"), QStringLiteral("BtSair"));
    BtSair->setToolTip(QStringLiteral("Sair sem Gravar"));
    botoes->addWidget(BtGravar);
    botoes->addWidget(BtSair);
    v->addLayout(botoes);

    // The screen closes only on a true from Gravar. A failed check, a failed write or a value
    // saved first by another sale point keeps it open.
    connect(BtGravar, &QPushButton::clicked, this, [this] {
        if (Gravar()) accept();
    });
    connect(BtSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtTeste, &QPushButton::clicked, this, [this] { EnviaTeste(); });
    connect(BtCopia, &QPushButton::clicked, this, [this] { CopiaAgora(); });
    connect(BtRepoe, &QPushButton::clicked, this, [this] { RepoeCopia(); });
    connect(BtImpEnc, &QPushButton::clicked, this, [this] { Importa(Encomendas); });
    connect(BtImpDoc, &QPushButton::clicked, this, [this] { Importa(Documentos); });
    connect(BtIntArt, &QPushButton::clicked, this, [this] { Importa(Artigos); });
    connect(BtCorArt, &QPushButton::clicked, this, [this] { Importa(Correccoes); });
    connect(BtExpQt, &QPushButton::clicked, this, [this] { Importa(Exportacao); });
    connect(BtRevExp, &QPushButton::clicked, this, [this] { Importa(Reversao); });
    // Only raises a flag: the import sees it at its next OnProgresso call, so the step under way
    // is finished first.
    connect(BtCancelaImp, &QPushButton::clicked, this, [this] { cancelaImp_ = true; });
    // The two boxes exclude each other, though both may be off. Unticking the other one fires its
    // own handler with false, which does nothing, so the pair does not loop.
    connect(chkSSL, &QCheckBox::toggled, this, [this](bool v) {
        if (v) chkSemTLS->setChecked(false);
    });
    connect(chkSemTLS, &QCheckBox::toggled, this, [this](bool v) {
        if (v) chkSSL->setChecked(false);
    });
    // Typing a password withdraws the request to erase the stored one. Emptying the field, as
    // carrega does, changes nothing here.
    connect(EcrSenha, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) chkApagaSenha->setChecked(false);
    });
}

namespace {
// The company settings this screen edits (ConfigBIG keys), with the names the screen gives them.
struct CampoEmpresa {
    const char* chave;
    const char* nome;
    // True for a check box: when another sale point changed it, the notice in Gravar gives the
    // name alone, without the stored value.
    bool marca;
};
// The keys read by carrega and compared by Gravar. Each one needs its own branch in both valorEcra
// and aplica. The mail password and the lookup address are not here: they are stored by other
// means, with their own steps in Gravar.
constexpr CampoEmpresa kCampos[] = {
    {"A001", "Servidor", false},
    {"A002", "Nome do remetente", false},
    {"A003", "Utilizador", false},
    {"A005", "Cópia oculta (BCC)", false},
    {"A006", "Ligação segura (SSL/TLS) obrigatória", true},
    {"A007", "Servidor local sem TLS", true},
    {"W001", "Chave de acesso da pesquisa de NIF", false},
    {"XBDEXT", "Base de dados de apoio", false},
    {"F001", "Pasta dos PDF a arquivar", false},
};
QStringList chavesCampos()
{
    QStringList r;
    for (const CampoEmpresa& c : kCampos) r << QString::fromLatin1(c.chave);
    return r;
}
} // namespace

// The field's content in the form in which it is stored, so it can be compared and saved as text.
// Outer blanks are dropped: adding a space after the server's name is no change.
QString frmConfEmpresa::valorEcra(const QString& chave) const
{
    if (chave == u"A001") return EcrSMTP->text().trimmed();
    if (chave == u"A002") return EcrNome->text().trimmed();
    if (chave == u"A003") return EcrLogin->text().trimmed();
    if (chave == u"A005") return EcrBCC->text().trimmed();
    if (chave == u"A006") return config::leitura::flagTexto(chkSSL->isChecked());
    if (chave == u"A007") return config::leitura::flagTexto(chkSemTLS->isChecked());
    if (chave == u"W001") return EcrChaveNIF->text().trimmed();
    if (chave == u"XBDEXT") return EcrBDApoio->text().trimmed();
    // F001 has no test of its own: any key not named above ends here. A key added to kCampos
    // without a branch would be compared, and saved, with the folder's text.
    return EcrAnexos->text().trimmed();
}

void frmConfEmpresa::Carrega() { carrega(true); }

// Fills cfg_, the fields and both snapshots. Gravar passes its open connection and no warning: if
// that read fails nothing is told, but lido_ stays false and the next save is refused. Whatever
// the operator had typed and not saved is replaced.
void frmConfEmpresa::carrega(bool avisa, db::Connection* ligacao)
{
    // What is stored now, not the copy the program read at its start: another sale point may
    // have saved since. A screen that could not read it saves nothing.
    guardado_.clear();
    // Becomes true only at the end of the reads. A DbError at any point before leaves it false,
    // and the fields below are then filled with what cfg_ already held.
    lido_ = false;
    try {
        db::Connection propria;
        db::Connection& cn = ligacao ? *ligacao : propria;
        // The local connection is opened only when the caller gave none. An empty AdoConnection
        // falls back to the program's main connection.
        if (!ligacao
            && !cn.Open(DV2004RotinasBase::DescodificaSenhaLigacao(cfg_.AdoConnection.isEmpty() ? ligacaoEmpresa() : cfg_.AdoConnection)))
            cn.throwLastError();
        guardado_ = config::ConfigBase::ParametrosBIG(cn, chavesCampos());
        for (auto i = guardado_.cbegin(); i != guardado_.cend(); ++i) aplica(i.key(), i.value());
        // After the loop and not before: the password is kept under the server and login, which
        // aplica has only just put into cfg_.
        cfg_.LeSenhaEmail();
        lido_ = true;
    } catch (const db::DbError& e) {
        if (avisa) DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO LER DADOS DA CONFIGURAÇÃO"), e.number(), e.description());
    }
    EcrSMTP->setText(cfg_.EmailSMTP);
    EcrNome->setText(cfg_.EmailNome);
    EcrLogin->setText(cfg_.EmailLogin);
    // The stored password is never put in the field. An empty field therefore means "not changed",
    // and the placeholder says whether there is one to keep.
    EcrSenha->clear();
    // Each sale point keeps its own: one that has the login but not the password asks for it.
    EcrSenha->setPlaceholderText(!cfg_.EmailSenha.isEmpty()              ? QStringLiteral("(guardada; escreva outra para a mudar)")
                                 : !cfg_.EmailLogin.trimmed().isEmpty() ? QStringLiteral("(não está guardada neste posto: escreva-a)")
                                                                         : QString());
    chkApagaSenha->setChecked(false);
    chkApagaSenha->setEnabled(!cfg_.EmailSenha.isEmpty());
    EcrBCC->setText(cfg_.EmailBCC);
    chkSSL->setChecked(cfg_.EmailSSL);
    // If both are stored as on, the secure connection wins and this box shows off. As mostrado_ is
    // taken from the boxes, that difference is not sent as a change.
    chkSemTLS->setChecked(cfg_.EmailSemTLS && !cfg_.EmailSSL);
    EcrChaveNIF->setText(cfg_.KeyWebNIFpt);
    EcrEnderecoNIF->setText(enderecoNIFGuardado());
    EcrBDApoio->setText(cfg_.BDApoio);
    EcrAnexos->setText(cfg_.PathFileAnexos);
    // Taken from the fields once they are all filled, so it holds the values as trimmed, cut or
    // corrected by the screen. Comparing with guardado_ instead would send changes the operator
    // never made.
    mostrado_.clear();
    for (const CampoEmpresa& c : kCampos) mostrado_.insert(QString::fromLatin1(c.chave), valorEcra(QString::fromLatin1(c.chave)));
}

// The password that would be in force if saved now: the typed one first, then none if erasing is
// ticked, else the one kept. Typed text wins even if the box was ticked after it.
QString frmConfEmpresa::senhaEcra() const
{
    if (!EcrSenha->text().isEmpty()) return EcrSenha->text();
    return chkApagaSenha->isChecked() ? QString() : cfg_.EmailSenha;
}

// Stops at the first field that fails, shows its tab, gives it the focus and leaves the reason in
// MensagemValidacao. It opens no message box: Gravar and EnviaTeste each show the text in their
// own way.
bool frmConfEmpresa::Valida()
{
    MensagemValidacao.clear();
    const auto falha = [this](QLineEdit* e, const QString& texto) {
        MensagemValidacao = texto;
        // The field's parent is its group box, and the parent of that is the tab page.
        ssTab->setCurrentWidget(e->parentWidget()->parentWidget());
        e->setFocus();
        return false;
    };
    if (!servidorSMTPValido(EcrSMTP->text()))
        return falha(EcrSMTP, QStringLiteral("O servidor de correio não é válido: escreva o nome do servidor, "
                                             "opcionalmente seguido de \":\" e da porta (ex.: smtp.empresa.pt:587)."));
    // The login another sale point saved, with no password kept on this one: asked for.
    if (!EcrSMTP->text().trimmed().isEmpty() && !EcrLogin->text().trimmed().isEmpty() && senhaEcra().isEmpty()
        && !chkApagaSenha->isChecked() && EcrLogin->text().trimmed() == cfg_.EmailLogin.trimmed())
        return falha(EcrSenha, QStringLiteral("A senha do servidor de correio não está guardada neste posto: escreva-a no campo Senha."));
    // True when exactly one of the two is empty. A login with no password gives false != true and
    // is refused; both empty gives true != true and passes. The check above comes first because it
    // has a more exact message for a login that was already stored.
    if (!EcrSMTP->text().trimmed().isEmpty() && (EcrLogin->text().trimmed().isEmpty()) != senhaEcra().isEmpty())
        return falha(EcrLogin, QStringLiteral("O utilizador e a senha do servidor de correio vão juntos: indique os dois ou nenhum."));
    if (EcrNome->text().contains(QRegularExpression(QStringLiteral("[\\r\\n<>\"]"))))
        return falha(EcrNome, QStringLiteral("O nome do remetente não pode ter os caracteres < > \" nem mudanças de linha."));
    if (!listaEnderecosValida(EcrBCC->text()))
        return falha(EcrBCC, QStringLiteral("A cópia oculta tem um endereço de correio que não é válido."));
    // The stored cipher is longer than the password: it must fit the long parameter.
    if (config::ConfigBase::EncryptaSenhaEmail(EcrSenha->text()).size() > kMaxParametroLongo)
        return falha(EcrSenha, QStringLiteral("A senha do servidor de correio é demasiado longa."));
    // Outer blanks are trimmed before the test, as valorEcra does, so only a blank inside the key
    // is refused. An empty key passes.
    if (EcrChaveNIF->text().trimmed().contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_\\-]"))))
        return falha(EcrChaveNIF, QStringLiteral("A chave de acesso da pesquisa de NIF só pode ter letras, algarismos, \"-\" e \"_\"."));
    if (!enderecoServicoValido(EcrEnderecoNIF->text()))
        return falha(EcrEnderecoNIF, QStringLiteral("O endereço do serviço de pesquisa de NIF não é válido: escreva um endereço "
                                                    "https:// (ou http://) completo, ou deixe vazio para o do serviço."));
    // The whole group is optional, so an empty name passes: it means that no external system is in
    // use, and Importa then stops at its first check.
    static const QRegularExpression identificador(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]{0,62})?$"));
    if (!identificador.match(EcrBDApoio->text().trimmed()).hasMatch())
        return falha(EcrBDApoio, QStringLiteral("O nome da base de dados de apoio só pode ter letras, algarismos e \"_\", "
                                                "e não pode começar por um algarismo."));
    const QString anexos = EcrAnexos->text().trimmed();
    // A relative path is refused because what it points at depends on the program's current
    // folder. The folder is looked for from this sale point, so a network share has to be
    // reachable at the moment of saving. Empty is allowed.
    if (!anexos.isEmpty() && (QDir::isRelativePath(anexos) || !QFileInfo(anexos).isDir()))
        return falha(EcrAnexos, QStringLiteral("A pasta dos PDF a arquivar não existe: indique o caminho completo de uma pasta."));
    return true;
}

// Saves in three steps: the company's parameters in the database, then the password on this sale
// point, then the user's lookup address. A later step that fails does not undo an earlier one.
// True means that all went in and no other sale point's value stood in the way.
bool frmConfEmpresa::Gravar()
{
    if (!Valida()) {
        aviso(MensagemValidacao, 48, QStringLiteral("Configurar Empresa"));
        return false;
    }
    if (!lido_) {
        aviso(QStringLiteral("A configuração guardada não foi lida: feche o ecrã e abra-o de novo antes de gravar."), 48,
              QStringLiteral("Configurar Empresa"));
        return false;
    }
    if (cfg_.AdoConnection.isEmpty()) cfg_.AdoConnection = ligacaoEmpresa();
    // Only what the operator changed on the screen, each against the value stored when it showed.
    QList<config::ConfigBase::MudancaParametro> mudancas, outros;
    // With the server shown as "a" and now "b", one entry is made: the key, the stored "a" and the
    // new "b". An untouched sender name is not sent, so a name saved meanwhile by another sale
    // point is not overwritten with the old one.
    for (const CampoEmpresa& c : kCampos) {
        const QString chave = QString::fromLatin1(c.chave);
        const QString agora = valorEcra(chave);
        if (agora != mostrado_.value(chave)) mudancas << config::ConfigBase::MudancaParametro{chave, guardado_.value(chave), agora};
    }
    // Both are read now, because carrega empties the password field and the box. The flag is
    // needed beside the text: erasing gives an empty password, which must still be stored to take
    // the old one away.
    const bool senhaMudada = !EcrSenha->text().isEmpty() || chkApagaSenha->isChecked();
    const QString senha = senhaEcra();
    db::Connection cn;
    try {
        if (!cn.Open(DV2004RotinasBase::DescodificaSenhaLigacao(cfg_.AdoConnection))) cn.throwLastError();
        cfg_.GravaParametrosBIG(cn, mudancas, &outros);
    } catch (const db::DbError& e) {
        // None of the new values is in cfg_ yet, so the program goes on with what it had. The
        // operator's text stays on the screen for another try.
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO"), e.number(), e.description());
        return false;
    }
    // What the program runs with is what is now stored: this operator's changes, and another
    // sale point's where it saved first.
    for (const auto& m : mudancas) aplica(m.chave, m.depois);
    // After the operator's own changes: a key present in both lists must end with the value the
    // other sale point stored.
    for (const auto& o : outros) aplica(o.chave, o.depois);
    // The password is this sale point's own, kept under the server and login now stored: one
    // typed (or cleared) here, or the one it had, carried to a server or login changed here.
    if (senhaMudada || !senha.isEmpty()) {
        cfg_.EmailSenha = senha;
        if (const platform::Resultado r = cfg_.GuardaSenhaEmail(); !r) {
            aviso(QStringLiteral("A senha do servidor de correio não ficou guardada neste posto: ") + r.texto(), 48,
                  QStringLiteral("Configurar Empresa"));
            // The company's parameters are already stored by now. Reading again renews mostrado_,
            // so the next save does not send them a second time. It also empties the password
            // field: the password has to be typed again.
            carrega(false, &cn);
            return false;
        }
    }
    // This user's own setting, written once the company's are.
    if (EcrEnderecoNIF->text().trimmed() != enderecoNIFGuardado()) {
        // An emptied field is saved too, and goes back to the service's own address.
        const platform::Resultado r = RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("NIFPT"),
                                                                     QStringLiteral("Endereco"), EcrEnderecoNIF->text().trimmed());
        if (!r) {
            aviso(QStringLiteral("O endereço de consulta de NIF não ficou guardado neste posto: ") + r.texto(), 48,
                  QStringLiteral("Configurar Empresa"));
            carrega(false, &cn);
            return false;
        }
    }
    if (!outros.isEmpty()) {
        // A text field is named with the value now stored, as in: Servidor (agora "x"). A check
        // box is named alone. The codes themselves are not shown.
        QStringList nomes;
        for (const auto& o : outros)
            for (const CampoEmpresa& c : kCampos)
                if (o.chave == QLatin1String(c.chave))
                    nomes << (c.marca ? QString::fromUtf8(c.nome)
                                      : QStringLiteral("%1 (agora \"%2\")").arg(QString::fromUtf8(c.nome), o.depois.trimmed()));
        aviso(QStringLiteral("Outro posto gravou entretanto: %1. O que escreveu aí não foi gravado; o ecrã mostra agora o que está "
                             "guardado.")
                  .arg(nomes.join(QStringLiteral("; "))),
              48, QStringLiteral("Configurar Empresa"));
    }
    // On the same connection, after the notice: where another sale point saved first, its values
    // now replace the operator's in the fields. The false returned below keeps the screen open to
    // show them.
    carrega(false, &cn);
    return outros.isEmpty();
}

// The reverse of valorEcra: puts a stored text into its member of cfg_, in memory only. A key it
// does not know is ignored, unlike in valorEcra.
void frmConfEmpresa::aplica(const QString& chave, const QString& valor)
{
    if (chave == u"A001") cfg_.EmailSMTP = valor;
    else if (chave == u"A002") cfg_.EmailNome = valor;
    else if (chave == u"A003") cfg_.EmailLogin = valor;
    else if (chave == u"A005") cfg_.EmailBCC = valor;
    else if (chave == u"A006") cfg_.EmailSSL = config::leitura::flag(valor);
    else if (chave == u"A007") cfg_.EmailSemTLS = config::leitura::flag(valor);
    else if (chave == u"W001") cfg_.KeyWebNIFpt = valor;
    else if (chave == u"XBDEXT") cfg_.BDApoio = valor;
    else if (chave == u"F001") cfg_.PathFileAnexos = valor;
}

// Sends with what is on the screen, saved or not, so a server can be tried before it is stored.
// Nothing is saved. The server and the recipient are checked first, then Valida covers the other
// fields as it does for a save.
bool frmConfEmpresa::EnviaTeste()
{
    const QString para = EcrTestePara->text().trimmed();
    bool ok = false;
    if (EcrSMTP->text().trimmed().isEmpty()) {
        Resposta = QStringLiteral("Indique o servidor de correio antes de enviar a mensagem de teste.");
    } else if (!enderecoCorreioValido(para)) {
        Resposta = QStringLiteral("Indique um endereço de correio válido para a mensagem de teste.");
    } else if (!Valida()) {
        Resposta = MensagemValidacao;
    } else {
        CorreioSMTP::Mensagem m;
        m.servidor = EcrSMTP->text().trimmed();
        m.nome = EcrNome->text().trimmed();
        m.login = EcrLogin->text().trimmed();
        // The typed password, or the kept one when the field is empty, so the test needs no
        // retyping.
        m.senha = senhaEcra();
        m.ssl = chkSSL->isChecked();
        m.semTLS = chkSemTLS->isChecked();
        m.para = para;
        m.assunto = QStringLiteral("Mensagem de teste");
        m.corpo = QStringLiteral("Mensagem de teste do servidor de correio da empresa, enviada em %1.")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm")));
        ocupado(QStringLiteral("A enviar a mensagem de teste para %1...").arg(para));
        const platform::Resultado enviada = CorreioSMTP::Envia(m);
        ok = enviada.ok();
        Resposta = ok ? QStringLiteral("O servidor aceitou a mensagem de teste para %1.").arg(para)
                      : QStringLiteral("O servidor não aceitou a mensagem de teste: ") + enviada.texto();
        // Empty text clears the label and the bar, which are on the backups tab; the result of the
        // test is told in the message box only.
        livre(QString());
    }
    aviso(Resposta, ok ? 64 : 48, QStringLiteral("Mensagem de teste"));
    return ok;
}

// Announces long work and disables the keys that could start more. Each call needs a livre on
// every way out, or those keys, SAIR among them, stay disabled.
void frmConfEmpresa::ocupado(const QString& texto)
{
    Barra->setRange(0, 0); // no measure of the work: a busy bar
    lblEstado->setText(texto);
    for (QPushButton* b : teclasOcupadas()) b->setEnabled(false);
    // Lets the label and the disabled keys be drawn before the long call begins. Clicks and typing
    // are not handled here; they wait in the queue.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmConfEmpresa::livre(const QString& texto)
{
    Barra->setRange(0, 1);
    // A text means that the work ended with something to tell, and leaves the bar full, whether it
    // went well or not. Without one the bar is empty.
    Barra->setValue(texto.isEmpty() ? 0 : 1);
    lblEstado->setText(texto);
    for (QPushButton* b : teclasOcupadas()) b->setEnabled(true);
}

// The same list serves ocupado and livre, so what one disables the other enables. A new key that
// starts work belongs here: imports handle clicks while they run, and could otherwise be entered
// twice. BtCancelaImp is left out because it must work during them.
QList<QPushButton*> frmConfEmpresa::teclasOcupadas() const
{
    return {BtCopia, BtRepoe, BtTeste, BtGravar, BtSair, BtImpEnc, BtImpDoc, BtIntArt, BtCorArt, BtExpQt, BtRevExp};
}

bool frmConfEmpresa::CopiaAgora()
{
    const QString ligacao = ligacaoEmpresa();
    const QString base = db::databaseName(db::parseConnectionString(ligacao));
    base::PedidoFicheiro p;
    p.gravar = true;
    p.titulo = QStringLiteral("Criar cópia de segurança");
    // The base may be a file path: "/dados/loja.db" gives "loja", then the day and the minute,
    // then ".BAK". Two backups begun in the same minute are proposed under the same name.
    p.ficheiro = QFileInfo(base).completeBaseName() + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_HHmm")) + QStringLiteral(".BAK");
    p.extensao = QStringLiteral("BAK");
    p.filtros = {QStringLiteral("Cópias de segurança (*.BAK)"), QStringLiteral("*.BAK")};
    p.flags = 2; // ask before replacing
    const base::RespostaFicheiro r = base::servicos().escolheFicheiro(p);
    // Giving up the choice of file is not a failure: no message, no busy state, and Resposta keeps
    // its earlier text.
    if (!r.escolhido || r.caminho.trimmed().isEmpty()) return false;
    ocupado(QStringLiteral("A criar a cópia de segurança em %1...").arg(r.caminho));
    // The tables (PostgreSQL) or pages (SQLite) done, of how many, as the backup goes.
    const auto progresso = [this](const CopiaSeguranca::ProgressoCopia& f) {
        lblEstado->setText(CopiaSeguranca::TextoProgressoCopia(f));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const platform::Resultado feita = CopiaSeguranca::CopiaBaseDados(db::parseConnectionString(ligacao), r.caminho, {}, progresso);
    const bool ok = feita.ok();
    // The start-up reminder reads the program's record of backups: a copy it lacks is told.
    platform::Resultado registo;
    // Recorded only once the backup exists, on a new connection. Failing to record it does not
    // turn the backup into a failure: ok stays true and the reason is added to Resposta as a
    // second line.
    if (ok) {
        db::Connection cn;
        registo = cn.Open(ligacao) ? config::RegistarBackup(cn, base, QFileInfo(r.caminho).fileName(),
                                                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                            QStringLiteral("Disk"), QFileInfo(r.caminho).absoluteFilePath(), users::userFact().CODIGO)
                                   : cn.ultimaFalha();
    }
    Resposta = ok ? QStringLiteral("Cópia de segurança criada: %1").arg(r.caminho)
                  : QStringLiteral("Não foi possível criar a cópia de segurança: ") + feita.texto();
    if (!registo) {
        Resposta += QStringLiteral("\nA cópia não ficou no registo das cópias de segurança: ") + registo.texto();
        qWarning("%s", qPrintable(registo.paraRegisto()));
    }
    if (!ok) qWarning("%s", qPrintable(feita.paraRegisto()));
    livre(Resposta);
    aviso(Resposta, ok ? 64 : 48, QStringLiteral("Cópia de segurança"));
    return ok;
}

// Goes from permission to file, analysis, other users, question and restore. The database is
// handed to config::RepoeCopia only after all of these, so each earlier return leaves before the
// restore has begun. The answer is true only if the restore itself succeeded.
bool frmConfEmpresa::RepoeCopia()
{
    // Before anything is asked: whether this login may restore at all, and else who can, how.
    if (const QString nao = config::PodeRepor(ligacaoEmpresa()); !nao.isEmpty()) {
        Resposta = QStringLiteral("A cópia de segurança não pode ser reposta neste posto. ") + nao;
        livre(Resposta);
        aviso(Resposta, 48, QStringLiteral("Repor cópia de segurança"));
        return false;
    }
    base::PedidoFicheiro p;
    p.titulo = QStringLiteral("Repor cópia de segurança");
    p.extensao = QStringLiteral("BAK");
    p.filtros = {QStringLiteral("Cópias de segurança (*.BAK)"), QStringLiteral("*.BAK"), QStringLiteral("Todos os ficheiros"),
                 QStringLiteral("*.*")};
    p.flags = 4096; // must exist
    const base::RespostaFicheiro r = base::servicos().escolheFicheiro(p);
    if (!r.escolhido || r.caminho.trimmed().isEmpty()) return false;
    // Before the question: what the restore would take away, every sale point's signed
    // documents among it, and who else is using the database.
    ocupado(QStringLiteral("A comparar a cópia %1 com a base de dados...").arg(r.caminho));
    const platform::ResultadoDe<CopiaSeguranca::Reposicao> analisada = CopiaSeguranca::AnalisaReposicao(r.caminho, ligacaoEmpresa());
    // The keys are given back before any refusal or question is shown; the restore takes them
    // again with its own ocupado.
    livre(QString());
    // A backup the restore would refuse (without the company's seal or with one that fails,
    // damaged, another company's) is refused before anything is asked.
    if (!analisada) {
        Resposta = QStringLiteral("Não foi possível restaurar a cópia %1: %2\nA base de dados da empresa ficou como estava.")
                       .arg(r.caminho, analisada.resultado().texto());
        qWarning("%s", qPrintable(analisada.resultado().paraRegisto()));
        livre(Resposta);
        aviso(Resposta, 16, QStringLiteral("Repor cópia de segurança"));
        return false;
    }
    // Refers to the value inside analisada, which must stay alive until config::RepoeCopia, given
    // its address below, has returned.
    const CopiaSeguranca::Reposicao& analise = *analisada;
    if (!analise.outrosPostos.isEmpty()) {
        Resposta = QStringLiteral("A cópia %1 não foi reposta. A base de dados está em uso: %2. Feche o programa nesse posto e repita.")
                       .arg(r.caminho, analise.outrosPostos.join(QStringLiteral("; ")));
        livre(Resposta);
        aviso(Resposta, 48, QStringLiteral("Repor cópia de segurança"));
        return false;
    }
    // Only the answer 6 goes on to the restore. Any other returns without a message.
    if (aviso(analise.pergunta(r.caminho), 4 + 32, QStringLiteral("Repor cópia de segurança")) != 6) return false;
    ocupado(QStringLiteral("A verificar e a repor a cópia %1...").arg(r.caminho));
    // The rows and tables put in, of how many, with Cancelar: a cancel leaves the database as it was.
    bool ok = false;
    {
        // In a block of its own so that the waiting window is gone before the settings are read
        // again and the final message opens.
        base::Espera espera(QStringLiteral("A repor a cópia %1").arg(r.caminho), 0);
        // Inside this block the name hides the method aviso, so the message box can only be called
        // after it. The value returned by passo goes back to the restore and carries the
        // operator's Cancelar.
        const auto aviso = [&](const CopiaSeguranca::ProgressoRestauro& p) {
            const QString t = base::restauro::TextoProgresso(p);
            lblEstado->setText(t);
            return espera.passo(t, p.linhas, p.totalLinhas);
        };
        const platform::ResultadoDe<QString> reposta = config::RepoeCopia(r.caminho, ligacaoEmpresa(), &analise, users::userFact().CODIGO, aviso);
        ok = reposta.ok();
        Resposta = ok ? *reposta : reposta.resultado().texto();
        if (!ok) qWarning("%s", qPrintable(reposta.resultado().paraRegisto()));
    }
    if (ok) {
        // This sale point restored it: its next sale need not be told.
        {
            // Also in its own block: this connection is closed before the configuration is loaded.
            db::Connection cn;
            if (cn.Open(ligacaoEmpresa())) CopiaSeguranca::ConheceRestauros(cn);
        }
        // The settings in memory come from the restored tables.
        if (cfg_.AdoConnection.isEmpty()) cfg_.AdoConnection = ligacaoEmpresa();
        // A failure here is told by itself and leaves ok true, because the restore has already
        // taken place.
        if (const auto carregada = cfg_.LoadConfig(); carregada) MostraAvisosLeitura(*carregada);
        else DV2004RotinasBase::MostraErro(carregada.resultado().texto(), -1, carregada.resultado().textoMotor());
        // The fields must follow the restored tables. Edits not yet saved on this screen are lost
        // with it, which also keeps old values from being compared with the new ones.
        Carrega();
    }
    livre(Resposta);
    aviso(Resposta, ok ? 64 : 16, QStringLiteral("Repor cópia de segurança"));
    return ok;
}

// Common frame of the six operations: checks the external database and the connection, ties the
// progress calls of ext to this screen, runs corre and shows its answer. A refusal before the work
// opens a message box; the result of the work itself goes only to the message area and the status
// label.
bool frmConfEmpresa::Importa(Importacao qual)
{
    EcrImp->clear();
    lblImp->clear();
    const auto mostra = [this](const QString& t) {
        EcrImp->appendPlainText(t);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Reads the name in cfg_, not the field: one typed but not yet saved is not used.
    if (cfg_.BDApoio.trimmed().isEmpty()) {
        Resposta = QStringLiteral("Não está definida a base de dados de apoio do sistema externo: não há nada para importar.");
        mostra(Resposta);
        lblImp->setText(Resposta);
        aviso(Resposta, 48, QStringLiteral("Sistema Externo"));
        return false;
    }
    db::Connection cn;
    if (!cn.Open(ligacaoEmpresa())) {
        Resposta = QStringLiteral("Não foi possível ligar à base de dados da empresa: ") + cn.lastError();
        mostra(Resposta);
        lblImp->setText(Resposta);
        aviso(Resposta, 16, QStringLiteral("Sistema Externo"));
        return false;
    }
    // Declared after cn, and so destroyed before it: ext holds a pointer to that connection. The
    // functions given to ext below refer to locals of this method, so ext must not outlive it.
    clsDocExterno ext;
    ext.setAdoCn(&cn);
    ext.OnImportEnc = [&](QString& m) { mostra(m); };
    // Cleared before each run, or a cancel from an earlier import would stop this one at its first
    // step. corre reads it again afterwards to word the answer.
    cancelaImp_ = false;
    ext.OnProgresso = [&](int feitas, int total) {
        // At least 1: a range of 0..0 would turn the bar into a moving one, so a total of 0 gives
        // an empty bar from 0 to 1.
        BarraImp->setRange(0, std::max(1, total));
        BarraImp->setValue(feitas);
        QApplication::processEvents(); // the Cancelar key
        // False asks the import to stop. Clicks were handled just above, so a press of Cancelar
        // already counts in this same call.
        return !cancelaImp_;
    };
    ext.OnImportProd = [&](QString& m) { mostra(m); };
    int feitos = 0;
    // Starts a count from zero. The article and export operations report one step at a time, so
    // passo keeps the number done in feitos, where OnProgresso receives both numbers ready.
    const auto inicio = [&](long total) {
        feitos = 0;
        BarraImp->setRange(0, int(std::max(1L, total)));
        BarraImp->setValue(0);
    };
    const auto passo = [&] {
        BarraImp->setValue(++feitos);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ext.OnExportBegin = inicio;
    ext.OnExportDo = passo;
    ext.OnCorrigeInicio = [&](long& n) { inicio(n); };
    ext.OnCorrigeLinha = passo;
    // Indexed by qual, so the order of these texts must be that of the Importacao values.
    static const char* const avisos[] = {"A importar as encomendas do sistema externo...", "A importar os documentos de stock do sistema externo...",
                                         "A integrar os artigos do sistema externo...", "A corrigir os artigos do sistema externo...",
                                         "A exportar as quantidades das guias e facturas...", "A reverter a exportação do documento..."};
    ocupado(QString::fromUtf8(avisos[qual]));
    // Offered for the two group imports, the ones for which corre has an answer about an
    // interruption.
    BtCancelaImp->setEnabled(qual == Encomendas || qual == Documentos);
    const bool ok = corre(qual, ext);
    BtCancelaImp->setEnabled(false);
    mostra(Resposta);
    livre(Resposta);
    lblImp->setText(Resposta);
    return ok;
}

// Runs the chosen operation and puts its outcome into words in Resposta, which Importa shows. The
// dates are taken once, before the work, so changing them while it runs has no effect on it.
bool frmConfEmpresa::corre(Importacao qual, clsDocExterno& ext)
{
    const QDate de = DtDe->date(), ate = DtAte->date();
    // Only for the operations that use the period; the others run whatever the dates say. The same
    // day at both ends is accepted and covers that one day.
    if ((qual == Artigos || qual == Correccoes || qual == Exportacao) && de > ate) {
        Resposta = QStringLiteral("A data inicial é posterior à data final: nada foi feito.");
        return false;
    }
    switch (qual) {
    case Encomendas:
    case Documentos: {
        const platform::Resultado r = qual == Encomendas ? ext.ImportarGrupoEncomendas() : ext.ImportarGrupoDocumentos();
        // An import stopped by the operator still counts as done when ext reports no failure: the
        // text says it was interrupted and the method returns true.
        Resposta = r ? (cancelaImp_ ? QStringLiteral("Importação interrompida: as restantes ficam para a próxima.") : QStringLiteral("Importação concluída."))
                     : fiscal::mensagem(r);
        return r.ok();
    }
    case Artigos:
    case Correccoes: {
        const platform::ResultadoDe<long> r = qual == Artigos ? ext.ImportarProdutos(de, ate) : ext.ActualizarProdutos(de, ate);
        const QString oque = qual == Artigos ? QStringLiteral("integrados") : QStringLiteral("corrigidos");
        if (!r) {
            Resposta = QStringLiteral("A operação parou num artigo: ") + fiscal::mensagem(r.resultado());
            return false;
        }
        // Here the number is of articles left out: 0 means that the whole period went in, and 3
        // reads "3 artigo(s) do período não foram integrados". The return is true in both cases.
        // In Exportacao below the number is of lines that were exported.
        const long n = *r;
        Resposta = n == 0 ? QStringLiteral("Concluído: os artigos do período foram %1 (os recusados ficam marcados no sistema externo).").arg(oque)
                          : QStringLiteral("Concluído: %1 artigo(s) do período não foram %2; o motivo fica marcado no sistema externo.").arg(n).arg(oque);
        return true;
    }
    case Exportacao: {
        const platform::ResultadoDe<long> r = ext.ExportarGuiasFacturas(de, ate);
        if (!r) {
            Resposta = QStringLiteral("A exportação falhou: ") + fiscal::mensagem(r.resultado());
            return false;
        }
        const long n = *r;
        Resposta = n == 0 ? QStringLiteral("Não há quantidades de guias ou facturas por exportar no período.")
                          : QStringLiteral("Exportação concluída: %1 linha(s) de guias e facturas.").arg(n);
        return true;
    }
    case Reversao: {
        const QString numero = EcrDocRev->text().trimmed();
        // The operator types the number as printed, while ReverterExport wants the internal id, so
        // the document is looked up first. The number is passed as a parameter and never becomes
        // part of the SQL text.
        const db::Recordset rs = ext.AdoCn()->Query(QStringLiteral("SELECT IdDocumento FROM Documento WHERE TxtNumDocumento = ?"), {numero});
        if (numero.isEmpty() || !rs.ok() || rs.Eof()) {
            Resposta = numero.isEmpty() ? QStringLiteral("Indique o número do documento (como vem impresso) cuja exportação quer reverter.")
                                        : QStringLiteral("Não existe o documento %1.").arg(numero);
            return false;
        }
        const platform::Resultado r = ext.ReverterExport(qint32(rs.Long(QStringLiteral("IdDocumento"))));
        Resposta = r ? QStringLiteral("A exportação do documento %1 foi revertida.").arg(numero)
                     : QStringLiteral("A exportação do documento %1 não foi revertida: ").arg(numero) + fiscal::mensagem(r);
        return r.ok();
    }
    }
    // Reached only by a value of qual with no case above; Resposta then keeps its earlier text.
    return false;
}

// Gives back the answer of the message box, which RepoeCopia needs for its question; the other
// callers ignore it.
int frmConfEmpresa::aviso(const QString& texto, int estilo, const QString& titulo)
{
    const int r = RotinasPosto::MostraMsgBox(texto, estilo, titulo);
    // Typing goes on in this screen once the message is closed.
    activateWindow();
    return r;
}
