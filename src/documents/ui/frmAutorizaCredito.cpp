/*
 * Shows the credit figures of a request and lets another user log in over the current operator to
 * authorise the document. The constructor lays out the widgets, has userFact() keep the operator
 * and fills the figures from Ligacao, which also carries the answers back. ConfirmarUtilizador
 * checks a typed login and puts that user in userFact(), where PodeAutorizar reads the right.
 * ConfirmarAutorizacao writes the answers; it and the other ways of leaving restore the operator
 * before sair closes the dialog.
 */
#include "documents/ui/frmAutorizaCredito.h"
#include "base/PedidoCredito.h"
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Cores.h"
#include "platform/Format.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Positions are kept in twips, as the screen was drawn: 15 to one pixel.
QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }

QString corFundo(uint32_t cor) { return QStringLiteral("background-color: %1;").arg(platform::colorFromWin(cor).name()); }
QString corTexto(uint32_t cor) { return QStringLiteral("color: %1;").arg(platform::colorFromWin(cor).name()); }

// The Qt parent owns the widget. One made later lies above its earlier siblings, so the order of
// the calls in the constructor matters.
template <class W> W* cria(QWidget* pai, int l, int t, int w, int h)
{
    W* x = new W(pai);
    x->setGeometry(twips(l, t, w, h));
    return x;
}

QLabel* rotulo(QWidget* pai, const QString& texto, int l, int t, int w, int h)
{
    QLabel* r = cria<QLabel>(pai, l, t, w, h);
    r->setText(texto);
    return r;
}

QLineEdit* campoValor(QWidget* pai, int l, int t, int w)
{
    QLineEdit* c = cria<QLineEdit>(pai, l, t, w, 315);
    c->setReadOnly(true);
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

const QString kInformacao = QStringLiteral("INFORMAÇÃO DE CRÉDITO");

} // namespace

frmAutorizaCredito::frmAutorizaCredito(base::PedidoCredito& ligacao, QWidget* parent) : QDialog(parent), Ligacao(ligacao)
{
    setWindowTitle(kInformacao);
    setModal(true);
    setFixedSize(5160 / 15, 3810 / 15);
    // The screen was drawn for an 8-point sans-serif face; the positions assume it.
    QFont letra = font();
    letra.setPixelSize(11);
    setFont(letra);

    Frame1 = cria<QFrame>(this, 60, 60, 4965, 3615);
    Frame1->setFrameShape(QFrame::Box);
    QLabel* fundo = cria<QLabel>(Frame1, 0, 0, 4965, 3615);
    fundo->setObjectName(QStringLiteral("Label2"));
    Label6 = rotulo(Frame1, kInformacao, 120, 180, 4725, 465);
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setStyleSheet(corTexto(platform::vbWindowBackground) + corFundo(platform::vbDesktop));

    FrUser = cria<QFrame>(Frame1, 120, 120, 4755, 675);
    FrUser->setAutoFillBackground(true);  // covers the caption label while it is shown
    Label1[0] = rotulo(FrUser, QStringLiteral("&Utilizador :"), 0, 0, 885, 315);
    Texto[0] = cria<QLineEdit>(FrUser, 900, 0, 1665, 315);
    Label1[1] = rotulo(FrUser, QStringLiteral("&Senha :"), 0, 330, 885, 315);
    Texto[1] = cria<QLineEdit>(FrUser, 900, 330, 1665, 315);
    Texto[1]->setEchoMode(QLineEdit::Password);
    Label1[0]->setBuddy(Texto[0]);
    Label1[1]->setBuddy(Texto[1]);
    cmdOK = cria<QPushButton>(FrUser, 2610, 0, 1050, 660);
    cmdOK->setText(QStringLiteral("&Confirmar"));
    cmdCancel = cria<QPushButton>(FrUser, 3690, 0, 1050, 660);
    cmdCancel->setText(QStringLiteral("&Cancelar"));
    for (QLineEdit* t : Texto) t->installEventFilter(this);

    frAltera = cria<QFrame>(Frame1, 120, 780, 4725, 2775);
    FrValores = cria<QFrame>(frAltera, 0, 30, 4725, 2745);
    Mensagem = rotulo(FrValores, QStringLiteral(" Situação actual"), 0, 0, 4725, 285);
    Mensagem->setStyleSheet(corTexto(platform::vbTitleBarText) + corFundo(platform::vbActiveTitleBar));
    Label3 = cria<QLabel>(FrValores, -90, 1950, 3045, 75);
    Label3->setStyleSheet(corFundo(platform::vbActiveTitleBar));
    const struct {
        int top;
        const char* texto;
    } linhas[] = {{300, "Nº Doc. Aberto "}, {630, "Crédito Actual :"}, {960, "Responsabilidades :"}, {1290, "Encomendas :"},
                  {1620, "Documento :"},    {2040, "Total :"},          {2400, "Limite de Crédito :"}};
    for (int i = 0; i < 7; ++i) Label1[2 + i] = rotulo(FrValores, QString::fromUtf8(linhas[i].texto), 0, linhas[i].top, 1545, 315);
    EcrQt[0] = campoValor(FrValores, 1560, 300, 525);
    // Shares its place with EcrValor[5], which is made later and so covers it; it can be read only
    // while that field is hidden.
    lblNaoControla = rotulo(FrValores, QStringLiteral("N/ Controla"), 1560, 1290, 1395, 315);
    // The index order is not the screen order: 0 is the credit in use, 1 the pending credit, 2 the
    // total, 3 the limit, 4 the document and 5 the orders. MostrarInfoCredito fills them by these
    // numbers.
    const int topoValor[6] = {630, 960, 2040, 2400, 1620, 1290};
    for (int i = 0; i < 6; ++i) EcrValor[i] = campoValor(FrValores, 1560, topoValor[i], 1395);
    // Plain boxes, made before the check boxes and texts that stand on them so as to lie beneath.
    // Label1[11] stays null, which a loop over the array must allow for.
    Label1[12] = cria<QLabel>(FrValores, 3060, 300, 1665, 345);
    Label1[10] = cria<QLabel>(FrValores, 3060, 660, 1665, 465);
    Label1[9] = cria<QLabel>(FrValores, 3060, 1170, 1665, 675);
    for (int i : {12, 10, 9}) Label1[i]->setFrameShape(QFrame::Box);
    chkContencioso = cria<QCheckBox>(FrValores, 3150, 390, 1515, 195);
    chkContencioso->setText(QStringLiteral("Contencioso"));
    chkResp = cria<QCheckBox>(FrValores, 3150, 780, 225, 255);
    Label4 = rotulo(FrValores, QStringLiteral("Inc. Resp.  no Limite de Crédito"), 3420, 690, 1185, 375);
    Label5 = rotulo(FrValores, QStringLiteral("Nº Máximo de Dias de Crédito"), 3150, 1230, 1395, 405);
    Label4->setWordWrap(true);
    Label5->setWordWrap(true);
    EcrQt[1] = campoValor(FrValores, 4080, 1470, 525);
    for (QCheckBox* c : {chkContencioso, chkResp}) {  // they only show state
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
    }
    btAutoriza = cria<QPushButton>(frAltera, 3060, 1920, 1665, 825);
    btAutoriza->setText(QStringLiteral("Validar"));

    connect(cmdOK, &QPushButton::clicked, this, &frmAutorizaCredito::ConfirmarUtilizador);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAutorizaCredito::Cancelar);
    connect(btAutoriza, &QPushButton::clicked, this, &frmAutorizaCredito::ConfirmarAutorizacao);

    users::userFact().GuardaValores();
    MostrarInfoCredito();
}

// Covers a dialog destroyed without passing through one of its buttons, which would otherwise
// leave the validated user as the program's current one.
frmAutorizaCredito::~frmAutorizaCredito() { users::userFact().ReporValores(); }

// The total is the document plus the credit in use, with the pending credit and the orders added
// only when their flags are set. With 100 for the document, 400 in use, 50 pending and 30 in
// orders it is 580 with both flags and 500 with neither. The limit is shown but not compared here.
void frmAutorizaCredito::MostrarInfoCredito()
{
    const base::PedidoCredito& p = Ligacao;
    auto valor = [&p](QLineEdit* c, double v) { c->setText(platform::Format(v, p.formato)); };
    auto qt = [](QLineEdit* c, int v) { c->setText(platform::Format(double(v), QStringLiteral("#0"))); };
    chkContencioso->setChecked(p.contencioso);
    chkResp->setChecked(false);
    qt(EcrQt[0], p.numDocAtraso);
    qt(EcrQt[1], p.maxDiasAtraso);
    valor(EcrValor[0], p.creditoEmUso);
    valor(EcrValor[1], p.creditoPendente);
    valor(EcrValor[3], p.limiteCredito);
    valor(EcrValor[4], p.valorDoc);
    double total = p.valorDoc + p.creditoEmUso;
    if (p.controlaPendente) {
        chkResp->setChecked(true);
        total += p.creditoPendente;
    } else {
        // The pending figure is still shown, but in the window's colour, as it is not part of the
        // total.
        EcrValor[1]->setStyleSheet(corFundo(platform::colorToWin(palette().window().color())));
    }
    const double encomendas = p.controlaEncomendas ? p.creditoEncomendas : 0;
    valor(EcrValor[5], encomendas);
    EcrValor[5]->setVisible(p.controlaEncomendas);
    if (p.controlaEncomendas) EcrValor[5]->setStyleSheet(corFundo(platform::vbWindowBackground));
    total += encomendas;
    valor(EcrValor[2], total);
    Texto[0]->setText(users::userFact().CODIGO);

    QString caption = kInformacao;
    // Here the button goes on without a login: the screen then answers ok, and autorizado is true
    // only if a user was confirmed as well.
    if (p.fechar && p.aviso) {
        btAutoriza->setText(QStringLiteral("Continuar"));
        btAutoriza->setStyleSheet(corFundo(platform::vbDesktop));
        btAutoriza->setEnabled(true);
    } else if (p.fechar) {
        caption = QStringLiteral("AUTORIZAÇÃO DE CRÉDITO");
        btAutoriza->setText(QStringLiteral("Autorizar"));
        btAutoriza->setStyleSheet(corFundo(0x000000FF));
        btAutoriza->setEnabled(PodeAutorizar());
    } else {
        btAutoriza->setText(QStringLiteral("Fechar"));
        btAutoriza->setStyleSheet(corFundo(platform::vbDesktop));
        btAutoriza->setEnabled(true);
        FrUser->hide();
    }
    setWindowTitle(caption);
    validado_ = false;
}

// Reads whoever is the current user at the moment of the call, so the answer can change once
// ConfirmarUtilizador puts another user there, and again after ReporValores.
bool frmAutorizaCredito::PodeAutorizar() const
{
    return users::userFact().StatusProp(Ligacao.tipoEntidade == 1 ? 264 : 194);
}

bool frmAutorizaCredito::eventFilter(QObject* o, QEvent* e)
{
    QLineEdit* campo = qobject_cast<QLineEdit*>(o);
    if (!campo || (campo != Texto[0] && campo != Texto[1])) return QDialog::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn) {
        // Queued, because a mouse press that gives the focus sets the cursor afterwards and would
        // undo a selection made at once.
        QMetaObject::invokeMethod(campo, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Enter moves on like Tab and is swallowed, so that it does not reach the dialog and press its
    // default button. The & does the same and cannot be typed in either field.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->text() == u"&") {
        focusNextChild();
        return true;
    }
    // Only the focus moves; a second Escape, now on the button, goes to the dialog and cancels
    // through reject.
    if (k->key() == Qt::Key_Escape) {
        cmdCancel->setFocus();
        return true;
    }
    // An edited login needs a new confirmation before the action button can be used. Keys without
    // text, such as the arrows, change nothing here.
    if (!k->text().isEmpty()) {
        cmdOK->setEnabled(true);
        btAutoriza->setEnabled(false);
    }
    return false;
}

// Puts the typed login through the password check and then the right check, and keeps the screen
// open only if both pass. A refusal shows one message, restores the operator and closes with ok
// false, so another try needs a new screen.
void frmAutorizaCredito::ConfirmarUtilizador()
{
    const QString codigo = Texto[0]->text().trimmed();
    const QString senha = Texto[1]->text();
    bool valido = false;
    QString recusa = QStringLiteral("Utilizador Inválido ou não autorizado!");
    if (!codigo.isEmpty() && Ligacao.ligacao) {
        db::Connection& cn = *Ligacao.ligacao;
        // The same guessing guard as the login: the count is the user's, wherever he is tried.
        if (const int falta = EntradaUtilizador::EsperaRestante(cn, codigo); falta > 0) {
            recusa = QStringLiteral("Demasiadas tentativas falhadas.\n") + EntradaUtilizador::TextoEspera(falta);
        } else {
            const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT CodUsr, NomeUsr, %1 AS PasswordUsr, NivelUsr, CtrlUsr, Permissoes "
                                                                     "FROM Users WHERE CodUsr = ?")
                                                          .arg(EntradaUtilizador::ColunaSenha(cn.motor())),
                                                      {codigo});
            EntradaUtilizador::Dados d;
            const bool abre = rs.ok() && !rs.Eof()
                              && EntradaUtilizador::Decifra(rs.Text(QStringLiteral("CodUsr")), rs.Text(QStringLiteral("PasswordUsr")),
                                                            rs.Text(QStringLiteral("NivelUsr")), rs.Text(QStringLiteral("CtrlUsr")),
                                                            rs.Text(QStringLiteral("Permissoes")), d);
            // A row that must change its password first never authorises; the attempt counts.
            const platform::ResultadoDe<EntradaUtilizador::Tentativa> t =
                rs.ok() && !rs.Eof() ? EntradaUtilizador::Tenta(cn, codigo, abre && !d.mudarSenha ? d.senha : QString(), senha)
                                     : platform::ResultadoDe<EntradaUtilizador::Tentativa>(EntradaUtilizador::Tentativa{});
            // abre and mudarSenha are asked again because Tenta was given an empty password for
            // such rows; its answer alone does not admit the user.
            if (abre && !d.mudarSenha && t && t->entra) {
                EntradaUtilizador::ConverteSenha(cn, codigo, senha);
                // From here the program runs as this user. PodeAutorizar below depends on it, so
                // these fields have to be set before it is called.
                users::cls2004UserFact& u = users::userFact();
                u.CODIGO = codigo;
                u.nome = rs.Text(QStringLiteral("NomeUsr")).trimmed();
                u.Permissao(d.nivel);
                u.Propriedades = d.permissoes;
                valido = true;
            } else if (!t) {
                recusa += u'\n' + t.resultado().texto();
            } else if (t->espera > 0) {
                recusa += u'\n' + EntradaUtilizador::TextoEspera(t->espera);
            }
        }
    }
    QString mensagem;
    if (!valido) {
        mensagem = recusa;
    } else if (PodeAutorizar()) {
        btAutoriza->setEnabled(true);
        validado_ = true;
        btAutoriza->setFocus();
    } else {
        validado_ = false;
        btAutoriza->setEnabled(false);
        mensagem = QStringLiteral("Utilizador sem autorização para esta operação.");
    }
    if (mensagem.isEmpty()) return;
    DV2004RotinasBase::MostraInfo(mensagem, windowTitle(), 4, 0, -1, -1);
    users::userFact().ReporValores();
    sair(false);
}

void frmAutorizaCredito::ConfirmarAutorizacao()
{
    // Needs the right, a login confirmed on this screen and a final check; without them the screen
    // still closes with ok true. Both answers depend on userFact(), so they are taken before
    // ReporValores.
    Ligacao.autorizado = PodeAutorizar() && validado_ && Ligacao.fechar;
    Ligacao.utilizador = users::userFact().CODIGO;
    users::userFact().ReporValores();
    sair(true);
}

// Escape and the window's close button arrive here too, through reject. autorizado and utilizador
// are left as the request had them, so they answer for this screen only when ok is true.
void frmAutorizaCredito::Cancelar()
{
    users::userFact().ReporValores();
    sair(false);
}

// Ends with done and not reject, since reject is overridden to call Cancelar, which would come
// back here without end.
void frmAutorizaCredito::sair(bool ok)
{
    bOk = ok;
    Ligacao.ok = ok;
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}
