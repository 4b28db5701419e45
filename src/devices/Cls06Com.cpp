/*
 * Sends text to a serial port through the borrowed Porta object and tries out the COM entries of a
 * configuration file. OpenCanal records the port and sets Activa, which EnviarMsg requires before
 * it sends. Activa means the channel was set up, not that the port is open at this moment:
 * EnviarMsg closes the port after a message and reopens it for the next. estado_ carries the
 * outcome text that the silent calls leave for the log.
 */
#include "devices/Cls06Com.h"

#include "base/RotinasDialogos.h"
#include "devices/FicheiroDispositivo.h"
#include "devices/PortaCom.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QStringList>
#include <limits>

using namespace devices;

bool Cls06Com::OpenCanal(short porta, const QString& settings, bool silencioso)
{
    // Stored before anything can fail, so later messages name the port last asked for, even if it
    // never opened.
    porta_ = porta;
    settings_ = settings;
    if (!Porta) {
        Activa = false;
        estado_ = QStringLiteral("Objecto(Porta Com) não indicado");
        return false;
    }
    // Releases a port still open from an earlier call before the number and settings change.
    if (Porta->PortOpen()) Porta->setPortOpen(false);
    // Stops at the first refusal, so the port is opened only after both number and settings were
    // accepted.
    if (Porta->setCommPort(porta) && Porta->setSettings(settings) && Porta->setPortOpen(true)) {
        Activa = true;
        estado_ = QStringLiteral("Ok");
        return true;
    }
    Activa = false;
    estado_ = QStringLiteral("FALHA AO ABRIR COM%1").arg(porta);
    if (!silencioso) DV2004RotinasBase::MostraErro(estado_, Porta->ErroNumero(), Porta->Erro());
    return false;
}

bool Cls06Com::CloseCanal(bool silencioso)
{
    estado_.clear();
    if (!Porta) {
        Activa = false;
        estado_ = QStringLiteral("Objecto(Porta COM) não indicada.");
        // Having nothing to close counts as success, though estado_ gives the reason.
        return true;
    }
    if (!Activa) return true;
    // Cleared before the close is tried, so after a failure a second call returns true without
    // trying again.
    Activa = false;
    if (!Porta->PortOpen() || Porta->setPortOpen(false)) return true;
    if (silencioso) estado_ = QStringLiteral("Falha ao Fechar COM%1").arg(porta_);
    else DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO FECHAR A COM%1").arg(porta_), Porta->ErroNumero(), Porta->Erro());
    return false;
}

void Cls06Com::EnviarMsg(const QString& texto)
{
    if (!Activa || !Porta) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("A PORTA COM%1: NÃO ESTÁ ACTIVA.").arg(porta_), QStringLiteral("Dorvamelix"), 1);
        return;
    }
    const bool ok = (Porta->PortOpen() || Porta->setPortOpen(true)) && Porta->Output(BytesDispositivo(texto));
    // The error is read before the port is closed, since closing could replace it.
    const QString erro = Porta->Erro();
    const long numero = Porta->ErroNumero();
    Porta->setPortOpen(false);
    if (!ok) DV2004RotinasBase::MostraErro(QStringLiteral("Falha ao Enviar Mensagem"), numero, erro);
}

void Cls06Com::configurarCom(const QString& valor, QStringList& log)
{
    if (!CloseCanal(true)) log << estado_;
    // Splits at the first colon: "2:9600,N,8,1" gives port 2 and settings "9600,N,8,1". A value
    // without a colon is skipped with no log line.
    const qsizetype dois = valor.indexOf(u':');
    if (dois < 0) return;
    long long n = 0;
    // Limiting the number to the range of short keeps the cast below exact; 40000 is logged as
    // invalid, not wrapped to another port.
    if (!InteiroCfg(NumeroCfg(valor.left(dois)), std::numeric_limits<short>::min(), std::numeric_limits<short>::max(), n)) {
        log << QStringLiteral("FALHA AO ABRIR COM: número de porta inválido em \"%1\"").arg(valor);
        return;
    }
    const QString settings = valor.mid(dois + 1);
    if (OpenCanal(short(n), settings, true)) {
        log << QStringLiteral("COM%1:%2").arg(n).arg(settings);
        // The open was a trial, and closing frees Porta for the next entry.
        CloseCanal(true);
    } else {
        log << estado_;
    }
}

bool Cls06Com::LoadListaComCFG()
{
    const QString caminhoLog = CaminhoFicheiroCfg(QStringLiteral("LOGCOM.txt"));
    QStringList log;
    log << QStringLiteral("DORVAMELIX, Lda")
        << QStringLiteral("CONFIGURAR COM> ") + QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"))
        << QString(50, u'-');
    // The heading goes out first: if the log cannot be written, no configuration is read and no
    // port is touched.
    if (!platform::TextFile::writeLines(caminhoLog, log)) return false;
    const auto linhas = LerFicheiroCfg(QStringLiteral("CFGCOM.txt"));
    if (!linhas) return false;
    QStringList corpo;
    for (const QString& l : *linhas) {
        const auto e = LerEntradaCfg(l);
        if (e && e->chave == u"COM") configurarCom(e->valor, corpo);
    }
    corpo << QString(50, u'-');
    // Results are added after the heading in one write, whose failure does not alter the return
    // value.
    platform::TextFile::writeLines(caminhoLog, corpo, true);
    return Activa;
}
