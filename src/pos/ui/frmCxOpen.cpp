/*
 * Runs the modal screen that opens a till session. The constructor builds the controls disabled,
 * and a short timer then runs VerificaSessao, which closes the screen if a session is already
 * loaded or proposes date and number and enables the input. The date, number and AT code live in
 * their controls, the amount in valor_. AbrirSessao reads them back, validates the date and writes
 * the session and its opening movement in one transaction. The buttons leave through fecha, with
 * bCancela telling an opening from a cancel.
 */
#include "pos/ui/frmCxOpen.h"

#include "accounts/clsTesouraria.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "exchange/ui/frmCodeTelAT.h"
#include "platform/Relogio.h"
#include "platform/Twips.h"
#include "platform/Val.h"
#include "pos/RelogioPosto.h"
#include "pos/clsSessao.h"
#include "pos/till/FechoCaixa.h"
#include "pos/ui/EcraCaixa.h"
#include "print/RotinasImpressao.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVViewValor.h"

#include <QKeyEvent>
#include "widgets/frmVerMes.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QTime>
#include <QTimer>

using namespace widgets;
using RotinasPosto::MostraMsgBox;

namespace {
constexpr int AlturaAbertura = 4680;
constexpr int AlturaCodigoAT = 900;
} // namespace

frmCxOpen::frmCxOpen(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    Imprime = impressao::ImprimeMovimentosCaixa;

    frCaixa = EcraCaixa::moldura(this, QRect(EcraCaixa::px(60), EcraCaixa::px(60), EcraCaixa::px(4800), EcraCaixa::px(1020)));
    lblTitulo = EcraCaixa::titulo(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"), frCaixa, QRect(0, 0, EcraCaixa::px(4800), EcraCaixa::px(450)));
    lblCampo[0] = EcraCaixa::campo(QString(), frCaixa, QRect(EcraCaixa::px(60), EcraCaixa::px(510), EcraCaixa::px(1300), EcraCaixa::px(450)));
    TxtCaixa = EcraCaixa::visor(frCaixa, QRect(EcraCaixa::px(1400), EcraCaixa::px(510), EcraCaixa::px(3340), EcraCaixa::px(450)));

    frdados = EcraCaixa::moldura(this, QRect(EcraCaixa::px(60), EcraCaixa::px(1140), EcraCaixa::px(4800), EcraCaixa::px(AlturaAbertura - 1200)));
    FrData = EcraCaixa::moldura(frdados, QRect(0, 0, EcraCaixa::px(4800), EcraCaixa::px(900)));
    lblCampo[5] = EcraCaixa::campo(QStringLiteral("DATA"), FrData, QRect(EcraCaixa::px(60), EcraCaixa::px(120), EcraCaixa::px(1300), EcraCaixa::px(660)));
    EcrData = new QDateEdit(FrData);
    EcrData->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // Digits typed on the screen are the amount (keyPressEvent): the date takes the keyboard
    // only when touched. Otherwise a window shown after its fields were enabled (a slow start)
    // gave the date the keyboard, and the amount typed went into its day.
    EcrData->setFocusPolicy(Qt::ClickFocus);
    EcrData->setGeometry(EcraCaixa::px(1400), EcraCaixa::px(120), EcraCaixa::px(2600), EcraCaixa::px(660));
    EcraCaixa::letraGrande(EcrData);
    btData = EcraCaixa::botao(QStringLiteral("..."), QStringLiteral("DATA"), FrData, QRect(EcraCaixa::px(4060), EcraCaixa::px(120), EcraCaixa::px(680), EcraCaixa::px(660)));

    lblCampo[4] = EcraCaixa::campo(QStringLiteral("VALOR"), frdados, QRect(EcraCaixa::px(60), EcraCaixa::px(1020), EcraCaixa::px(1300), EcraCaixa::px(660)));
    EcrValor = new DVViewValor(frdados);
    EcrValor->setGeometry(EcraCaixa::px(1400), EcraCaixa::px(1020), EcraCaixa::px(2600), EcraCaixa::px(660));
    btValor = EcraCaixa::botao(QStringLiteral("€"), QStringLiteral("VALOR"), frdados, QRect(EcraCaixa::px(4060), EcraCaixa::px(1020), EcraCaixa::px(680), EcraCaixa::px(660)));

    lblCampo[3] = EcraCaixa::campo(QStringLiteral("Sessão Nº"), frdados, QRect(EcraCaixa::px(60), EcraCaixa::px(1800), EcraCaixa::px(1300), EcraCaixa::px(660)));
    lblSessao = EcraCaixa::visor(frdados, QRect(EcraCaixa::px(1400), EcraCaixa::px(1800), EcraCaixa::px(2600), EcraCaixa::px(660)));

    frCodeAT = EcraCaixa::moldura(frdados, QRect(0, EcraCaixa::px(2520), EcraCaixa::px(4800), EcraCaixa::px(AlturaCodigoAT)));
    lblCampo[6] = EcraCaixa::campo(QStringLiteral("Cod. AT"), frCodeAT, QRect(EcraCaixa::px(60), EcraCaixa::px(120), EcraCaixa::px(1300), EcraCaixa::px(660)));
    lblCodeAT = EcraCaixa::visor(frCodeAT, QRect(EcraCaixa::px(1400), EcraCaixa::px(120), EcraCaixa::px(2600), EcraCaixa::px(660)));
    btCode = EcraCaixa::botao(QStringLiteral("AT"), QStringLiteral("AT"), frCodeAT, QRect(EcraCaixa::px(4060), EcraCaixa::px(120), EcraCaixa::px(680), EcraCaixa::px(660)));
    // DesenhaEcra colours all nine places of lblCampo through their pointers, so the four without
    // a caption get a hidden label instead of staying null.
    for (int i : {1, 2, 7, 8}) lblCampo[size_t(i)] = EcraCaixa::campo(QString(), this, QRect()), lblCampo[size_t(i)]->hide();

    BotaoOK = EcraCaixa::botao(QStringLiteral("OK"), QStringLiteral("OK"), this, QRect(EcraCaixa::px(4980), EcraCaixa::px(1140), EcraCaixa::px(2100), EcraCaixa::px(1000)));
    BotaoCancel = EcraCaixa::botao(QStringLiteral("Cancelar"), QStringLiteral("CANCEL"), this, QRect());
    lblFont = EcraCaixa::fonteBotoes(this);

    // The check waits for the event loop because it can show messages and close the dialog; done()
    // called before exec() would not stop the exec() that follows.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        VerificaSessao();
    });
    connect(BotaoOK, &BtnEnh::clicked, this, &frmCxOpen::AbrirSessao);
    connect(BotaoCancel, &BtnEnh::clicked, this, &frmCxOpen::Cancelar);
    connect(btData, &BtnEnh::clicked, this, &frmCxOpen::EscolheData);
    connect(btValor, &BtnEnh::clicked, this, &frmCxOpen::EscolheValor);
    connect(btCode, &BtnEnh::clicked, this, &frmCxOpen::EscolheCodigoAT);
    connect(EcrData, &QDateEdit::editingFinished, this, &frmCxOpen::DataValidada);

    // Load: a station without AT codes gets a screen shorter by their frame.
    int altura = AlturaAbertura;
    if (!postoActual().CodeATUsa()) {
        altura -= AlturaCodigoAT;
        frCodeAT->hide();
        frdados->resize(frdados->width(), frCodeAT->y());
    }
    resize(EcraCaixa::px(7200), EcraCaixa::px(altura));
    // OK and Cancel share the height from the top of OK to the bottom of the fields.
    const int h = (frdados->geometry().bottom() + 1 - BotaoOK->y() - EcraCaixa::px(60)) / 2;
    // h needs the final height of frdados. In design units the fields end at 1140 + 3480 = 4620
    // with the AT frame, so each button gets (4620 - 1140 - 60) / 2 = 1710; without it they end at
    // 3660 and each gets 1230.
    BotaoOK->resize(BotaoOK->width(), h);
    BotaoCancel->setGeometry(BotaoOK->x(), BotaoOK->y() + h + EcraCaixa::px(60), BotaoOK->width(), h);

    bCancela = false;
    setData(platform::Hoje()); // the company's, once the screen is ready (VerificaSessao)
    setValor(0);
    lblCodeAT->clear();
    DesenhaEcra();
    lblSessao->setText(QStringLiteral("0"));
    // No input is possible until VerificaSessao enables frdados and the two buttons; frCaixa stays
    // disabled, as it only displays.
    for (QWidget* w : {static_cast<QWidget*>(frCaixa), static_cast<QWidget*>(frdados), static_cast<QWidget*>(BotaoOK),
                       static_cast<QWidget*>(BotaoCancel)})
        w->setEnabled(false);
    TxtCaixa->setText(postoActual().CaixaCodigo());
    Timer1->start();
}

void frmCxOpen::DesenhaEcra()
{
    EcraCaixa::cores(this, 31, 32);
    for (QWidget* w : {static_cast<QWidget*>(frCaixa), static_cast<QWidget*>(frdados), static_cast<QWidget*>(FrData),
                       static_cast<QWidget*>(frCodeAT)})
        EcraCaixa::cores(w, 31, 32);
    EcraCaixa::cores(lblTitulo, 33, 34);
    for (QLabel* l : lblCampo) EcraCaixa::cores(l, 31, 32);
    EcrValor->setValorFormat(config::configBase().VendasFormato);
    for (BtnEnh* b : {BotaoOK, BotaoCancel, btValor, btData, btCode}) EcraCaixa::lookBotao(b, this, lblFont);
}

// The date losing the keyboard as the window goes would run its check on a half-destroyed screen.
frmCxOpen::~frmCxOpen() { EcrData->disconnect(this); }

QDate frmCxOpen::Data() const { return EcrData->date(); }

// The date a session opens on unless the operator picks another: the server's on PostgreSQL
// (this clock may be on the day before or after), this clock's on SQLite.
platform::ResultadoDe<QDate> frmCxOpen::hojeEmpresa() const
{
    // Returned as a failure, not thrown as in ProximoNumeroSessao: VerificaSessao calls this from
    // a timer slot without a try block.
    db::Connection* cn = postoActual().AdoCn();
    if (!cn) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados."));
    return RelogioPosto::hoje(*cn);
}
void frmCxOpen::setData(const QDate& d) { EcrData->setDate(d); }

// Sets an amount that was not typed. Clearing digitado_ makes the next key start afresh: after 50
// from the pad, typing 7 gives 7, not 507.
void frmCxOpen::setValor(Currency v)
{
    valor_ = v;
    digitado_.clear();
    EcrValor->setValor(v.toDouble());
}

void frmCxOpen::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    const bool digito = t.size() == 1 && t[0].isDigit();
    const bool virgula = t == u"," || t == u".";
    if (!frdados->isEnabled() || !(digito || virgula || e->key() == Qt::Key_Backspace)) {
        QDialog::keyPressEvent(e);
        return;
    }
    QString novo = digitado_;
    // A comma typed first becomes "0," and a second one is swallowed. Two decimals at most get in:
    // "12,5" is 4 long with the comma at 2, and 4 - 2 = 2 admits one more digit, while "12,50"
    // gives 3 and refuses it. Digits also stop once the text has 12 characters.
    if (e->key() == Qt::Key_Backspace) novo.chop(1);
    else if (virgula && !novo.contains(u',')) novo += novo.isEmpty() ? QStringLiteral("0,") : QStringLiteral(",");
    else if (digito && (!novo.contains(u',') || novo.size() - novo.indexOf(u',') <= 2) && novo.size() < 12) novo += t;
    const Currency v = novo.isEmpty() ? Currency() : Currency::fromText(QString(novo).replace(u',', u'.'));
    // Set directly, because setValor would clear digitado_ and every key would start the amount
    // again.
    valor_ = v;
    digitado_ = novo;
    EcrValor->setValor(v.toDouble());
}

QString frmCxOpen::CodigoAT() const { return lblCodeAT->text(); }
void frmCxOpen::setCodigoAT(const QString& c) { lblCodeAT->setText(c); }
// The label is the only holder of the proposed number, so the session is written with the number
// the operator saw.
int frmCxOpen::NumeroSessao() const { return int(platform::Val(lblSessao->text())); }

// The result is Accepted after Cancel too, so a caller must look at bCancela to learn the outcome.
void frmCxOpen::fecha()
{
    hide();
    done(QDialog::Accepted);
}

void frmCxOpen::VerificaSessao()
{
    // Loaded once: a deferred load coming late would put back the date and the amount typed.
    Timer1->stop();
    if (sessao().SessaoPrincipalID > 0) {
        MostraMsgBox(QStringLiteral("ESTÁ UM SESSÃO ACTIVA"), 36, QString());
        fecha();
        return;
    }
    // The date unread is no date to open on: OK stays disabled.
    const platform::ResultadoDe<QDate> hoje = hojeEmpresa();
    if (!hoje) {
        RotinasPosto::MostraFalha(hoje.resultado(), 16, QStringLiteral("ABERTURA DO CAIXA"));
        return;
    }
    // The date goes in before the number is asked for, since ProximoNumeroSessao searches by
    // Data().
    setData(*hoje);
    setValor(0);
    // Enabled before the number is read, because ProximoNumeroSessao disables OK when it fails;
    // the reverse order would enable it over that failure.
    BotaoOK->setEnabled(true);
    lblSessao->setText(QString::number(ProximoNumeroSessao())); // a failure leaves OK disabled
    frdados->setEnabled(true);
    BotaoCancel->setEnabled(true);
}

// Proposes the highest number this till has used on the screen's date, plus one: after sessions 1
// and 2 it gives 3. The count is per till and day, so a change of date has to ask again. A failure
// is shown here and returns 0.
int frmCxOpen::ProximoNumeroSessao()
{
    try {
        db::Connection* cn = postoActual().AdoCn();
        if (!cn) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
        const db::Recordset rs = cn->Query(QStringLiteral("SELECT Max(NSeqSessao) as Numero FROM Sessao "
                                                          " GROUP BY IdCaixaSessao, DtIniSessao "
                                                          " HAVING IdCaixaSEssao = %1 AND DtiniSessao = %2")
                                               .arg(QString::number(postoActual().CaixaID()), DV2004RotinasBase::SQLData(Data())));
        // Because the query is grouped, a day without sessions returns no row rather than a Null
        // maximum, so Eof is tested before the field is read.
        return int(platform::Val(rs.Eof() ? QString() : rs.Text(QStringLiteral("Numero")))) + 1;
    } catch (const db::DbError& e) {
        BotaoOK->setEnabled(false);
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO VERIFICAR Nº DA SESSÃO"), e.number(), e.description());
        return 0;
    }
}

void frmCxOpen::DataValidada() { lblSessao->setText(QString::number(ProximoNumeroSessao())); }

// The calendar is a shared instance: CurrentDate is set before each use and read back afterwards.
// Setting the date from code does not emit editingFinished, hence the explicit DataValidada.
void frmCxOpen::EscolheData()
{
    frmVerMes& m = frmVerMes::instancia();
    m.CurrentDate = Data();
    m.OpenForm(this);
    setData(m.CurrentDate);
    DataValidada();
}

void frmCxOpen::EscolheValor()
{
    Currency v = valor_;
    if (EcraCaixa::pedeValor(this, v)) setValor(v);
}

void frmCxOpen::EscolheCodigoAT()
{
    frmCodeTelAT f(parentWidget());
    f.Use = 1;
    f.Mostra();
    if (f.RespostaOK) setCodigoAT(f.CodigoAT);
}

void frmCxOpen::Cancelar()
{
    bCancela = true;
    fecha();
}

// Tells whether a session may start on the screen's date. False comes with the reason in mensagem;
// a missing connection is thrown as DbError, which AbrirSessao catches.
bool frmCxOpen::ValidaDataAbertura(QString& mensagem)
{
    db::Connection* cn = postoActual().AdoCn();
    if (!cn) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
    // A clock a day away from the company's time dates no session; one some minutes off the
    // server's is told, the server's date opening it.
    QString aviso;
    if (mensagem = RelogioPosto::confere(*cn, &aviso); !mensagem.isEmpty()) return false;
    if (!aviso.isEmpty()) MostraMsgBox(aviso, 48, QStringLiteral("Relógio do computador"));
    // Read again instead of reusing the date proposed at the start, so a screen left open past
    // midnight is checked against the new day.
    const platform::ResultadoDe<QDate> hoje = RelogioPosto::hoje(*cn);
    if (!hoje) {
        mensagem = hoje.resultado().texto();
        return false;
    }
    // IgnoraDataCaixa lifts only this limit on future dates; the check against later sessions
    // still applies.
    if (!postoActual().IgnoraDataCaixa() && Data() > *hoje) {
        mensagem = QStringLiteral("A data indicada é superior à data do seu computador...");
        return false;
    }
    // A session of this till (open or closed) on a later date.
    if (cn->Exec(QStringLiteral("UPDATE Sessao SET DtIniSEssao = DtIniSessao  WHERE DtIniSessao > %1 AND IdCaixaSessao = %2")
                     .arg(DV2004RotinasBase::SQLData(Data()), QString::number(postoActual().CaixaID()))) > 0) {
        // The update sets the column to itself and serves only for its row count. With the 10th on
        // the screen, a session of this till on the 11th counts and refuses the opening; one on
        // the 10th does not, so a day can have several sessions.
        mensagem = QStringLiteral("Já existe uma sessão do caixa em data superior à indicada...");
        return false;
    }
    return true;
}

void frmCxOpen::AbrirSessao()
{
    if (!BotaoOK->isEnabled()) return; // the number could not be proposed
    clsSessao& s = sessao();
    clsPostoVenda& p = postoActual();
    try {
        QString mensagem;
        if (!ValidaDataAbertura(mensagem)) {
            MostraMsgBox(mensagem, 16, QStringLiteral("Abertura do Caixa"));
            return;
        }
        db::Connection* cn = p.AdoCn();
        clsTesouraria tes;
        tes.setAdoCn(cn);
        const int numero = NumeroSessao();
        const Currency valor = valor_;
        // Any answer other than 6 leaves before anything is written, with the screen still open.
        if (valor <= Currency(0) && MostraMsgBox(QStringLiteral("CONFIRMA A ABERTURA DO CAIXA SEM VALOR"), 36, QString()) != 6)
            return;
        // Begun after the questions, so no transaction is open while the operator answers. tes
        // holds the same connection, so its movement is committed or rolled back together with the
        // session row.
        db::Transaccao t(*cn);
        if (!t.ok()) cn->throwLastError();
        QString codigo = CodigoAT();
        if (const platform::Resultado r = s.InserirNovaSessao(Data(), valor, numero, codigo); !r) {
            // Rolled back before the message, so the transaction does not wait for the operator.
            t.Rollback();
            MostraMsgBox(r.texto(), estiloRecusaSessao_, QStringLiteral("ABERTURA DO CAIXA"));
            return;
        }
        // Without an amount the opening is the session row alone: no treasury movement, and so no
        // receipt.
        if (valor <= Currency(0)) {
            if (!t.Commit()) cn->throwLastError();
            bCancela = false;
            EcraCaixa::releSessao(s);
            fecha();
            return;
        }
        // Filled only after InserirNovaSessao, because the movement takes the session's id and
        // date from s.
        MovTesouraria m;
        m.Conta = p.CaixaID();
        m.TipoMov = p.AbtCaixaID();
        // The session number is appended to the code: a code of "AB" and session 3 give "AB3".
        m.Numero = p.AbtCaixaCodigo() + QString::number(numero);
        m.Descricao = FechoCaixa::DescricaoMovimento(p.AbtCaixaDesc(), numero);
        m.Banco = p.BancoCodigo();
        // These four dates follow the session's working date, while the time in Observacoes and
        // ControloData come from this computer's clock.
        m.DataMov = m.DataVenc = m.DataValor = m.DataUltMov = s.SessaoData;
        m.Debito = valor;
        m.ValorUltMov = valor;
        m.Observacoes = QTime::currentTime().toString(QStringLiteral("hh:mm"));
        m.ControloData = QDate::currentDate();
        m.ControloUser = s.ActivoUser();
        m.Situacao = 1;
        m.Sessao = s.SessaoPrincipalID;
        platform::Resultado r = tes.InserirMovSimples(m);
        // The id is looked up only after a successful insert; otherwise the insert's failure is
        // carried over, so the one test below covers both steps. The receipt needs this id after
        // the commit.
        const platform::ResultadoDe<int32_t> movimento = r ? tes.ProcuraIDMovimento(p.CaixaID()) : platform::ResultadoDe<int32_t>(r);
        if (const platform::Resultado& falha = movimento.resultado(); !falha) {
            t.Rollback(); // the session row goes too
            EcraCaixa::releSessao(s);
            RotinasPosto::MostraFalha(falha);
            return;
        }
        if (!t.Commit()) cn->throwLastError();
        EcraCaixa::releSessao(s);
        bCancela = false;
        fecha();
        // The receipt prints after the commit: a print failure does not undo the opening.
        if (Imprime) Imprime(QString::number(*movimento), s.SessaoPrincipalID, p.ModeloAbertura(), p.ImprimirAbertura());
    } catch (const db::DbError& e) {
        // The guard has rolled back whatever was written; the loaded session follows the database.
        EcraCaixa::releSessao(s);
        DV2004RotinasBase::MostraErro(QStringLiteral("ABERTURA DO CAIXA"), e.number(), e.description());
    }
}
