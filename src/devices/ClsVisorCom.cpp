/*
 * Turns sale events into text for a customer display and sends it to a serial port or, when the
 * port number is negative, to a file and an outside command. LoadCFG fills the templates, field
 * patterns and control strings from CFGVISOR.txt, and OpenCanal calls it before opening the port
 * and sending the reset. After that, the message methods go through compoe, which fills the
 * template lines of its type and passes the joined text to EscreverMensagem. Activo gates
 * composing and the reset, so nothing is composed before a load has succeeded.
 */
#include "devices/ClsVisorCom.h"
#include "platform/SafeFile.h"

#include "base/ExecutaEEspera.h"
#include "devices/FicheiroDispositivo.h"
#include "devices/PortaCom.h"
#include "platform/Format.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

using namespace devices;

namespace {

// The order must match the enums Tipo and Campo: a position found here indexes modelos_, fmt_ and
// largura_, which the rest of the class reaches through the enum values.
constexpr const char* visorTipos[6] = {"ABT", "ONN", "OFF", "LIN", "MSA", "PAG"};
constexpr const char* visorCampos[8] = {"MA", "CX", "RF", "NO", "QT", "PV", "LI", "TT"};

// A key's number as the file gives it: false when it falls outside 16 bits.
bool visorInteiro(const QString& valor, short& destino)
{
    long long n = 0;
    if (!InteiroCfg(NumeroCfg(valor), std::numeric_limits<short>::min(), std::numeric_limits<short>::max(), n))
        return false;
    destino = short(n);
    return true;
}

} // namespace

// The width is the length of the field's FMT pattern, so a till code without a pattern reads back
// empty.
QString ClsVisorCom::Caixa() const { return ajustaTexto(CX, caixa_); }
QString ClsVisorCom::Mesa() const { return ajustaTexto(MA, mesa_); }

QString ClsVisorCom::Modelo(Tipo t, int linha) const
{
    const QStringList& l = modelos_[t];
    return (linha >= 1 && linha <= l.size()) ? l[linha - 1] : QString();
}

ClsVisorCom::Carga ClsVisorCom::LoadCFG()
{
    Carga carga;
    const auto linhas = LerFicheiroCfg(QStringLiteral("CFGVISOR.txt"));
    if (!linhas) {
        Activo = false;
        return carga;
    }
    // First pass: the line count, which the templates are sized by.
    for (const QString& l : *linhas) {
        // NUM_LIN may stand anywhere in the file, even after the MSG lines that need it, hence a
        // pass of its own.
        if (l.left(8).toUpper() != u"NUM_LIN=") continue;
        if (!visorInteiro(l.mid(8), numLin_)) {
            Activo = false;
            return carga;
        }
    }
    // Without the key the count stays as it was, which on a new object is 0 and ends the load
    // here.
    if (numLin_ < 1) {
        Activo = false;
        return carga;
    }
    Activo = true;
    // Only these texts start afresh; other settings whose key is absent from the file keep the
    // value of an earlier load.
    home_.clear();
    reset_.clear();
    newlf_.clear();
    homePresente_ = false;
    for (QStringList& m : modelos_) {
        while (m.size() > numLin_) m.removeLast();
        while (m.size() < numLin_) m.append(QString());
    }

    for (const QString& l : *linhas) {
        const auto e = LerEntradaCfg(l);
        if (!e) continue;
        const QString& k = e->chave;
        const QString& v = e->valor;
        bool ok = true;
        if (k == u"PORTA") ok = visorInteiro(v, porta_);
        else if (k == u"SETTINGS") settings_ = ficheiro_ = SemEspacos(v);
        else if (k == u"EXTERNO") externo_ = SemEspacos(v);
        else if (k == u"TAM_LIN") ok = visorInteiro(v, tamLin_);
        else if (k == u"ON_MSG_LIN") {
            short n = 0;
            ok = visorInteiro(v, n);
            LinhaON = n == 1;
        } else if (k == u"RESET") reset_ = v;
        else if (k == u"NEWLF") newlf_ = v;
        else if (k == u"HOME") home_ = v;
        else if (k == u"EMP") emp_ = v;
        else if (k.size() == 4 && k.startsWith(u"CMD")) {
            short n = 0;
            ok = visorInteiro(k.mid(3, 1), n);
            if (ok && n >= 0 && n < 10) {
                // "CMD1=027 064" stores ESC "@" in slot 1, which other texts then insert as
                // «CMD1». A refused code does not end the load.
                const platform::ResultadoDe<QString> c = ConverteCodigos(v);
                if (!c) carga.avisos.append(c.resultado());
                cmd_[n] = c ? c.valor() : QStringLiteral("ERRO");
            }
        } else if (k.startsWith(u"FMT")) {
            // The character between FMT and the field code is skipped unread: "FMT_PV=##0.00" sets
            // the pattern of PV.
            const QString codigo = k.mid(4, 2);
            for (int c = 0; c < 8; ++c)
                if (codigo == QLatin1String(visorCampos[c])) fmt_[c] = v;
        } else if (k.startsWith(u"MSG")) {
            const QString tipo = k.mid(4, 3);
            short linha = 0;
            ok = visorInteiro(k.right(2), linha);
            if (ok && linha >= 1 && linha <= numLin_)
                for (int t = 0; t < 6; ++t)
                    if (tipo == QLatin1String(visorTipos[t])) modelos_[t][linha - 1] = v;
        }
        if (!ok) {
            Activo = false;
            return carga;
        }
    }
    homePresente_ = !home_.isEmpty();
    // A pattern's length is also its field's width: "##0.00" makes a field of six characters.
    for (int c = 0; c < 8; ++c) largura_[c] = int(fmt_[c].size());
    // Expanded only after the whole file is read, because a CMD line may follow the HOME line that
    // uses it.
    homeExp_ = expandirComandos(home_);
    if (newlf_.isEmpty()) newlf_ = QStringLiteral("\r\n");
    carga.activo = Activo;
    return carga;
}

// Blanks at both ends go after the insertion, so a blank produced by a command at either end is
// dropped too, while control characters stay.
QString ClsVisorCom::expandirComandos(const QString& texto) const
{
    QString r = texto;
    for (int n = 0; n < 10; ++n) r.replace(QStringLiteral("«CMD%1»").arg(n), cmd_[n]);
    return SemEspacos(r);
}

QString ClsVisorCom::novaLinha() const { return expandirComandos(newlf_); }

// Pads on the right and cuts to the field: with lines of 20 and a field of 6, "12" becomes "12"
// and four blanks. With a line width of 0 there is no padding and short texts stay short.
QString ClsVisorCom::ajustaTexto(Campo c, const QString& v) const
{
    return (v + QString(std::max<int>(tamLin_, 0), u' ')).left(largura_[c]);
}

QString ClsVisorCom::ajustaNumero(Campo c, Currency v) const
{
    // Aligns to the right: 12.5 under "###0.00" gives two blanks and "12.50". The cut keeps the
    // last characters, so a pattern must be as long as the largest value it has to show.
    if (largura_[c] == 0) return {};
    return (QString(std::max<int>(tamLin_, 0), u' ') + platform::Format(v, fmt_[c])).right(largura_[c]);
}

void ClsVisorCom::compoe(Tipo t, Currency total)
{
    if (!Activo) return;
    if (tamLin_ < 0) return; // lines of negative width cannot be made: the message is lost
    const QString T = ajustaNumero(TT, total);
    QString mensagem;
    for (int i = 1; i <= numLin_; ++i) {
        QString l = Modelo(t, i);
        auto troca = [&l](const char* marca, const QString& valor) { l.replace(QLatin1String(marca), valor); };
        switch (t) {
        case ABT:
            troca("$E", emp_);
            troca("$M", Mesa());
            troca("$C", Caixa());
            break;
        case ONN:
        case OFF:
            troca("$E", emp_);
            troca("$C", Caixa());
            break;
        case MSA:
        case PAG:
            troca("$E", emp_);
            troca("$M", Mesa());
            troca("$C", Caixa());
            troca("$T", T);
            break;
        case LIN:
            troca("$M", Mesa());
            troca("$C", Caixa());
            troca("$T", T);
            troca("$L", ajustaNumero(LI, totLinha_));
            troca("$P", ajustaNumero(PV, pvpLinha_));
            troca("$Q", ajustaNumero(QT, qtLinha_));
            troca("$R", ajustaTexto(RF, refLinha_));
            // The description goes in last, so a marker such as "$T" inside it is shown as plain
            // text.
            troca("$N", ajustaTexto(NO, descLinha_));
            break;
        }
        // With a width, lines are padded or cut to exactly that size and joined without
        // separators: two lines of 20 make 40 characters. With width 0 each keeps its length and
        // ends in the new-line text.
        if (tamLin_ != 0) mensagem += (l + QString(tamLin_, u' ')).left(tamLin_);
        else mensagem += l + novaLinha();
    }
    EscreverMensagem(mensagem, true);
}

void ClsVisorCom::MsgAbertura() { compoe(ABT); }
void ClsVisorCom::CaixaON() { compoe(ONN); }
void ClsVisorCom::CaixaOFF() { compoe(OFF); }
void ClsVisorCom::InfoMesa(Currency total) { compoe(MSA, total); }
void ClsVisorCom::Total(Currency total) { compoe(PAG, total); }

void ClsVisorCom::LinhaMsg(const QString& referencia, const QString& descricao, Currency quantidade, Currency preco,
                           Currency totalLinha, Currency total)
{
    // compoe receives only the total, so the line's other values reach it through these members.
    refLinha_ = referencia;
    descLinha_ = descricao;
    qtLinha_ = quantidade;
    pvpLinha_ = preco;
    totLinha_ = totalLinha;
    compoe(LIN, total);
}

// Shows the public fields CODIGO to TotLinha. LinhaMsg does not fill them, so the caller must have
// set them beforehand.
void ClsVisorCom::LinhaAnterior(Currency total) { LinhaMsg(CODIGO, Designacao, qt, Pvp, TotLinha, total); }

void ClsVisorCom::EscreverMensagem(QString& mensagem, bool comHome)
{
    if (porta_ < 0) {
        escreverFicheiro(mensagem);
        return;
    }
    // The home text is added to the caller's own string, and only for the serial port; file output
    // goes without it.
    if (comHome && homePresente_) mensagem = homeExp_ + mensagem;
    if (Porta) Porta->Output(BytesDispositivo(mensagem)); // a message that fails is lost
}

void ClsVisorCom::escreverFicheiro(const QString& mensagem)
{
    // With a negative port, the SETTINGS value is the output file's name.
    if (!ficheiro_.isEmpty()) {
        // A file is replaced whole (its reader never sees half a message); a device or pipe is written directly.
        platform::writeOutput(ficheiro_, BytesDispositivo(mensagem + QStringLiteral("\r\n")));
    }
    // The file is written before the command starts, so the command finds the new message in it.
    if (externo_.isEmpty()) return;
    // A start for each message, not waited for; one at a time, the newest message waiting for
    // a command that hangs until its limit ends it. One that does not start is the technician's
    // to mend: logged, and the sale goes on.
    if (const platform::Resultado r = DV2004RotinasBase::IniciaLinhaComandoUnica(externo_, DV2004RotinasBase::TipoFerramenta::Visor); !r)
        qWarning("%s", qPrintable(r.comContexto(QStringLiteral("Comando do visor")).paraRegisto()));
}

void ClsVisorCom::enviarReset()
{
    if (!Activo) return;
    bool numero = false;
    const double n = platform::CDbl(reset_, &numero);
    // A number of 0 or below in RESET means no reset is sent; any other text is expanded and sent
    // without the home text.
    if (numero && n <= 0) return;
    QString r = expandirComandos(reset_);
    EscreverMensagem(r, false);
}

ClsVisorCom::Abertura ClsVisorCom::OpenCanal()
{
    Carga carga = LoadCFG();
    // The notices are taken before the load's result is tested, so the screen gets them even when
    // the load failed.
    Abertura a{std::move(carga.avisos), {}, 0};
    if (!carga) {
        Activo = false;
        return a;
    }
    if (porta_ < 0) {
        Activo = true;
        enviarReset();
        return a;
    }
    if (!Porta) {
        Activo = false;
        return a;
    }
    // A port still open is closed first, so that it is opened again with the number and settings
    // just loaded.
    if (Porta->PortOpen()) Porta->setPortOpen(false);
    // The chain stops at the first refusal, and the port's error text and number are read straight
    // afterwards.
    if (!Porta->setCommPort(porta_) || !Porta->setSettings(settings_) || !Porta->setPortOpen(true)) {
        Activo = false;
        a.canal = platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA AO ABRIR CANAL DO VISOR"), Porta->Erro());
        a.numero = Porta->ErroNumero();
        return a;
    }
    Activo = true;
    enviarReset();
    return a;
}

bool ClsVisorCom::CloseCanal()
{
    // An inactive display or one writing to a file leaves the host's port untouched. Closing does
    // not change Activo.
    if (!Porta || !Activo || porta_ < 0) return false;
    if (Porta->PortOpen()) Porta->setPortOpen(false);
    return false;
}
