/*
 * Reads one weight from a serial scale, driven by the settings OpenBalanca loads from CFGBAL.txt.
 * LerPesoBalanca picks the reader for Modelo; the reader builds the request, hands it to troca for
 * the exchange on Canal, then checks the answer and turns it into peso_ and total_. Readers set
 * mensagem_ to the "not detected" text before the exchange, so any exit without a more exact
 * reason already carries a message. Canal has to be handed in again for each read, because a
 * finished read clears it.
 */
#include "devices/ClsComm.h"

#include "devices/BarraProgresso.h"
#include "devices/FicheiroDispositivo.h"
#include "devices/PortaCom.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <limits>

namespace {

const QString balancaNaoDetectada = QStringLiteral("BALANÇA NÃO DETECTADA");
constexpr char balSOH = 1, balSTX = 2, balETX = 3, balENQ = 5, balACK = 6, balDC1 = 17;

// A number of CFGBAL.txt rounded into a whole-number range (halves to even).
template <typename T>
bool balancaInteiro(const QString& valor, T& destino)
{
    // destino is written only on success; a number out of range leaves the earlier setting in
    // place.
    long long n = 0;
    if (!devices::InteiroCfg(devices::NumeroCfg(valor), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), n))
        return false;
    destino = T(n);
    return true;
}

} // namespace

QString ClsComm::NomeModelo() const
{
    switch (Modelo) {
    case 1: return QStringLiteral("DIBAL C122");
    case 2: return QStringLiteral("SCALE DIGITAL M.B1");
    case 3: return QStringLiteral("RESTAURAÇÃO");
    case 4: return QStringLiteral("CAS ER Plus");
    case 5: return QStringLiteral("RUBY 50");
    case 6: return QStringLiteral("RUBY 50 A");
    default: return QStringLiteral("Não definida/Configurada");
    }
}

// Only the first comma becomes a point, so "1,250" reads as 1.25. The overflow error can leave
// this method; LerPesoBalanca catches it and turns it into a message.
double ClsComm::NumeroBalanca(const QString& texto)
{
    QString t = texto;
    const qsizetype virgula = t.indexOf(u',');
    if (virgula >= 0) t[virgula] = u'.';
    return Currency::fromDouble(platform::Val(t)).toDouble(); // four decimals; Overflow when out of range
}

// Five digits carry the price in cents, which covers prices up to 999.99. For 12.34 the digits are
// "01234", the XOR of the characters of "9801234" is the character "5", and the request is
// "98012345" with CR LF. Both "," and "." are removed, so the decimal sign that Format writes does
// not matter.
QByteArray ClsComm::PedidoDibal(Currency preco)
{
    QString p = platform::Format(preco, QStringLiteral("00000000000.00"));
    p.remove(u',').remove(u'.');
    p = p.right(5);
    QByteArray r = "98" + p.toLatin1();
    char soma = 0;
    for (char c : r) soma ^= c;
    r += soma;
    r += "\r\n";
    return r;
}

bool ClsComm::OpenBalanca()
{
    // Activa turns true only after the last line. A bad number ends the load at once, but keys
    // read before it keep their new values; a repeated key takes its last value.
    Activa = Soltar = CanalAberto = false;
    const auto linhas = devices::LerFicheiroCfg(QStringLiteral("CFGBAL.txt"));
    if (!linhas) return false;
    for (const QString& l : *linhas) {
        const auto e = devices::LerEntradaCfg(l);
        if (!e) continue;
        const QString& k = e->chave;
        bool ok = true;
        if (k == u"PORTA") ok = balancaInteiro(e->valor, PortaCom);
        else if (k == u"SETTINGS") Settings = devices::SemEspacos(e->valor);
        else if (k == u"TIMEOUT") ok = balancaInteiro(e->valor, WaitCom);
        else if (k == u"MODELO") ok = balancaInteiro(e->valor, Modelo);
        else if (k == u"SOLTAR") Soltar = devices::NumeroCfg(e->valor) == 1;
        else if (k == u"ABERTO") CanalAberto = devices::NumeroCfg(e->valor) == 1;
        if (!ok) return false;
    }
    Activa = true;
    return true;
}

void ClsComm::preparaBarra()
{
    if (!Barra) return;
    Barra->setMin(0);
    Barra->setValue(0);
    Barra->setMax(WaitCom);
    Barra->setVisible(true);
}

void ClsComm::escondeBarra()
{
    if (Barra) Barra->setVisible(false);
}

// One exchange: set the port up, send the request, poll until the terminator or the polls run
// out, close the port. False only when the port fails (Messagem holds its text). The models
// 5 and 6 (ruby) keep a port that is already open and close it only without CanalAberto.
bool ClsComm::troca(const QByteArray& pedido, const QByteArray& terminador, bool soltar, bool ruby, Troca& t)
{
    devices::PortaCom* porta = Canal;
    // lerCas passes the same t to two exchanges; without this reset the second would search the
    // first one's answer for its terminator.
    t = Troca();
    if (!porta) {
        mensagem_ = QStringLiteral("Porta série da balança não indicada.");
        return false;
    }
    // Copies the port's error text before closing, so nothing the close does can alter what the
    // user reads.
    auto falha = [&] {
        mensagem_ = porta->Erro();
        if (porta->PortOpen()) porta->setPortOpen(false);
        return false;
    };
    if (ruby) {
        // The port may still be open from the last read: errors here are not failures.
        porta->setCommPort(PortaCom);
        porta->setSettings(Settings);
        if (!porta->PortOpen()) porta->setPortOpen(true);
        porta->InputLen = 0;
        // The results of the calls above are ignored, so the port's open state alone decides
        // whether the exchange goes on.
        if (!porta->PortOpen()) {
            mensagem_ = QStringLiteral("Canal de comunicação fechado...");
            return false;
        }
    } else {
        if (!porta->setCommPort(PortaCom) || !porta->setSettings(Settings)) return falha();
        porta->InputLen = 0;
        if (!porta->setPortOpen(true)) return falha();
    }
    if (!porta->Output(pedido)) return falha();
    // This is not a port error, so the port's text is not used. The request has already gone out,
    // and the port is closed even for models 5 and 6 with CanalAberto.
    if (WaitCom >= 32767) { // the classic poll counter holds no more
        mensagem_ = platform::VbError::overflow().description();
        porta->setPortOpen(false);
        return false;
    }
    QElapsedTimer relogio;
    relogio.start();
    QByteArray recebido;
    // A WaitCom of 3 allows four polls, n = 0 to 3; a negative one allows none and the exchange
    // ends unanswered.
    for (int n = 0; n <= WaitCom;) {
        if (Barra) Barra->setValue(Barra->Value() + 1);
        // Events run in the middle of the read here, so the port and the bar must outlive whatever
        // handlers those events start.
        if (soltar) QCoreApplication::processEvents();
        if (!porta->Input(recebido)) return falha();
        t.resposta += recebido;
        // The search covers everything received so far, because a CR LF can arrive split over two
        // polls.
        if (t.resposta.contains(terminador)) {
            t.terminou = true;
            break;
        }
        ++n;
        if (relogio.elapsed() > TempoLimiteMs) break;
    }
    // Running out of polls or time also returns true; callers tell silence from an answer by
    // terminou or by the bytes in resposta.
    if (!ruby || !CanalAberto) porta->setPortOpen(false);
    return true;
}

bool ClsComm::LerPesoBalanca(Currency preco, int leituras)
{
    if (Modelo < 1 || Modelo > 6) {
        mensagem_ = QStringLiteral("Modelo de balança não definido.");
        return false;
    }
    if (Modelo == 1 && preco > Currency(0)) Preco = preco;
    // Must come before preparaBarra, which takes WaitCom as the bar's maximum.
    if (leituras > 0) WaitCom = leituras;
    preparaBarra();
    bool r = false;
    try {
        switch (Modelo) {
        case 1: r = lerDibal(); break;
        case 4: r = lerCas(); break;
        case 5:
        case 6: r = lerRuby(); break;
        default: r = lerTexto(); break;
        }
    } catch (const platform::VbError& e) {
        mensagem_ = e.description();
        r = false;
    }
    // Reached after success, failure and a caught error alike, but not when the model is refused
    // above. A failed read leaves the previous Peso and Total standing, except for the negative
    // weight below, which zeroes them.
    Canal = nullptr;
    escondeBarra();
    // A scale below its zero (the tare off, something lifted from the pan) weighs nothing:
    // no line of a negative quantity comes of it.
    if (r && peso_ < 0) {
        mensagem_ = QStringLiteral("A BALANÇA INDICA PESO NEGATIVO (%1 kg): ACERTE A TARA E PESE DE NOVO")
                        .arg(platform::Format(peso_, QStringLiteral("0.000")));
        peso_ = 0;
        total_ = 0;
        r = false;
    }
    return r;
}

bool ClsComm::lerDibal()
{
    mensagem_ = balancaNaoDetectada;
    Troca t;
    if (!troca(PedidoDibal(Preco), "\r\n", Soltar, false, t)) return false;
    resposta_ = devices::TextoDispositivo(t.resposta);
    if (!t.terminou) return false;
    // With CR LF removed, the answer must be exactly 16 bytes: "99", a "0", five weight digits, a
    // "0", six total digits, checksum. "9900125000012342" gives 01.250 kg and a total of 0012.34.
    // Extra bytes after the terminator fail the length test.
    const QByteArray q = t.resposta.left(t.resposta.size() - 2);
    if (q.size() != 16 || !q.startsWith("99")) {
        mensagem_ = QStringLiteral("Cabeçalho de Mensagem está errado");
        return false;
    }
    if (q[2] != '0' || q[8] != '0') {
        mensagem_ = QStringLiteral("Falha na troca de dados");
        return false;
    }
    // The XOR of the first 15 bytes must equal the last one; in the example above it is the
    // character "2".
    char soma = 0;
    for (int i = 0; i < 15; ++i) soma ^= q[i];
    if (q[15] != soma) {
        mensagem_ = QStringLiteral("CHECKSUM da informação é inválido.");
        return false;
    }
    const QString f = devices::TextoDispositivo(q);
    peso_ = NumeroBalanca(f.mid(3, 2) + u'.' + f.mid(5, 3));
    total_ = NumeroBalanca(f.mid(9, 4) + u'.' + f.mid(13, 2));
    return true;
}

// Models 2 and 3: "R" answered by a text ending in CR.
bool ClsComm::lerTexto()
{
    mensagem_ = balancaNaoDetectada;
    Troca t;
    if (!troca("R", "\r", Soltar, false, t)) return false;
    resposta_ = devices::TextoDispositivo(t.resposta);
    if (!t.terminou) return false;
    // Model 2 delivers only the text in Resposta; Peso and Total keep their earlier values.
    if (Modelo == 2) return true;
    QString s = resposta_;
    s.remove(u'\r');
    // Six dashes count as a weight of 0. "+1,250" with its CR becomes "1,250" and reads as 1.25.
    s.replace(QStringLiteral("------"), QStringLiteral("0"));
    s.remove(u'+');
    peso_ = NumeroBalanca(s);
    total_ = 0;
    return true;
}

// Model 4: ENQ must be acknowledged, then DC1 brings SOH STX and the weight.
bool ClsComm::lerCas()
{
    mensagem_ = balancaNaoDetectada;
    Troca t;
    if (!troca(QByteArray(1, balENQ), "\r", Soltar, false, t)) return false;
    // Only the first byte decides. Messagem keeps the "not detected" text while Resposta takes
    // this one.
    if (t.resposta.isEmpty() || t.resposta[0] != balACK) {
        resposta_ = QStringLiteral("Não estbilizada/sem resposta");
        return false;
    }
    // Puts the bar back to zero, since the second exchange counts its polls afresh.
    preparaBarra();
    if (!troca(QByteArray(1, balDC1), "\r", false, false, t)) return false;
    resposta_ = devices::TextoDispositivo(t.resposta);
    // Only an answer that carries the weight's frame is a weight.
    if (!t.resposta.contains(QByteArray() + balSOH + balSTX)) return false;
    QByteArray r = t.resposta;
    r.replace(QByteArray() + balSOH + balSTX, QByteArray());
    // Once the SOH STX pair is gone, one byte is skipped and the next seven are the weight:
    // "x001.250" gives 1.25.
    peso_ = NumeroBalanca(devices::TextoDispositivo(r.mid(1, 7)));
    total_ = 0;
    return true;
}

// Models 5 and 6: ENQ (or ACK) answered by STX, six digits least significant first, the
// number of decimals, ETX.
bool ClsComm::lerRuby()
{
    mensagem_ = balancaNaoDetectada;
    Troca t;
    const char pedido = Modelo == 5 ? balENQ : balACK;
    if (!troca(QByteArray(1, pedido), QByteArray(1, balETX), Soltar, true, t)) return false;
    resposta_ = devices::TextoDispositivo(t.resposta);
    if (!t.terminou) return false;
    // Index 0 exists here, because terminou means at least the ETX was received.
    if (t.resposta[0] != balSTX) {
        mensagem_ = QStringLiteral("Mensagem com lixo...");
        return false;
    }
    QByteArray r = t.resposta;
    r.replace(QByteArray(1, balSTX), QByteArray()).replace(QByteArray(1, balETX), QByteArray());
    // After STX and ETX are removed, "0521003" splits into the digits "052100", reversed to
    // "001250", and the count "3": 1250 divided by ten three times is 1.25. A missing or non-digit
    // count means no decimals.
    QByteArray digitos = r.left(6);
    std::reverse(digitos.begin(), digitos.end());
    const char d = r.size() > 6 ? r[6] : '\0';
    const int decimais = (d >= '0' && d <= '9') ? d - '0' : 0;
    double v = NumeroBalanca(QString::fromLatin1(digitos));
    for (int i = 0; i < decimais; ++i) v /= 10;
    peso_ = v;
    total_ = 0;
    return true;
}
