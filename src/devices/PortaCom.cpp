#include "devices/PortaCom.h"

#include "base/RegistoUtilizador.h"

#include <QSerialPort>
#include <QStringList>

namespace devices {

namespace {

struct PortaComDefinicoes {
    qint32 baud = 9600;
    QSerialPort::Parity paridade = QSerialPort::NoParity;
    QSerialPort::DataBits dados = QSerialPort::Data8;
    QSerialPort::StopBits paragem = QSerialPort::OneStop;
};

bool portaComLeDefinicoes(const QString& s, PortaComDefinicoes& d)
{
    const QStringList p = s.split(u',');
    if (p.size() != 4) return false;
    bool ok = false;
    const int baud = p[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0) return false;
    d.baud = baud;
    const QString par = p[1].trimmed().toUpper();
    if (par == u"N") d.paridade = QSerialPort::NoParity;
    else if (par == u"E") d.paridade = QSerialPort::EvenParity;
    else if (par == u"O") d.paridade = QSerialPort::OddParity;
    else if (par == u"M") d.paridade = QSerialPort::MarkParity;
    else if (par == u"S") d.paridade = QSerialPort::SpaceParity;
    else return false;
    const int bits = p[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8) return false;
    d.dados = QSerialPort::DataBits(bits);
    const QString stop = p[3].trimmed();
    if (stop == u"1") d.paragem = QSerialPort::OneStop;
    else if (stop == u"1.5") d.paragem = QSerialPort::OneAndHalfStop;
    else if (stop == u"2") d.paragem = QSerialPort::TwoStop;
    else return false;
    return true;
}

} // namespace

PortaCom::PortaCom() = default;

PortaCom::~PortaCom()
{
    if (PortOpen()) setPortOpen(false);
}

bool PortaCom::falha(long numero, const QString& texto)
{
    erroNumero_ = numero;
    erro_ = texto;
    return false;
}

QString PortaCom::nomePorta() const
{
    return QStringLiteral("COM%1 (%2)").arg(porta_).arg(CaminhoPorta(porta_));
}

QString PortaCom::CaminhoPorta(int n)
{
    const QString omissao = QStringLiteral("/dev/ttyS%1").arg(n - 1);
    const QString c = RegistoUtilizador::GetSetting(QStringLiteral("KRAVELO"), QStringLiteral("PORTAS"),
                                                    QStringLiteral("COM%1").arg(n), omissao).trimmed();
    return c.isEmpty() ? omissao : c;
}

platform::Resultado PortaCom::DefineCaminhoPorta(int n, const QString& caminho)
{
    return RegistoUtilizador::SaveSetting(QStringLiteral("KRAVELO"), QStringLiteral("PORTAS"), QStringLiteral("COM%1").arg(n), caminho);
}

bool PortaCom::SettingsValidos(const QString& s)
{
    PortaComDefinicoes d;
    return portaComLeDefinicoes(s, d);
}

bool PortaCom::setCommPort(short n)
{
    if (PortOpen()) return falha(ErroPortaAberta, QStringLiteral("A porta já está aberta."));
    porta_ = n;
    return true;
}

bool PortaCom::setSettings(const QString& s)
{
    if (!SettingsValidos(s))
        return falha(ErroDefinicoes, QStringLiteral("Definições da porta série inválidas: \"%1\".").arg(s));
    settings_ = s;
    return true;
}

bool PortaCom::PortOpen() const { return sp_ && sp_->isOpen(); }

bool PortaCom::setPortOpen(bool abrir)
{
    if (!abrir) {
        if (sp_ && sp_->isOpen()) {
            // What the device has not taken yet gets a moment to go out before the port closes.
            if (sp_->bytesToWrite() > 0) sp_->waitForBytesWritten(200);
            sp_->close();
        }
        sp_.reset();
        return true;
    }
    if (PortOpen()) return falha(ErroPortaAberta, QStringLiteral("A porta já está aberta."));
    if (porta_ < 1) return falha(ErroNumeroPorta, QStringLiteral("Número de porta inválido (COM%1).").arg(porta_));
    PortaComDefinicoes d;
    if (!portaComLeDefinicoes(settings_, d))
        return falha(ErroDefinicoes, QStringLiteral("Definições da porta série inválidas: \"%1\".").arg(settings_));
    auto sp = std::make_unique<QSerialPort>();
    sp->setPortName(CaminhoPorta(porta_));
    if (!sp->open(QIODevice::ReadWrite)) {
        const long n = sp->error() == QSerialPort::PermissionError ? ErroPortaAberta : ErroPortaIndisponivel;
        return falha(n, QStringLiteral("%1: %2").arg(nomePorta(), sp->errorString()));
    }
    if (!sp->setBaudRate(d.baud) || !sp->setParity(d.paridade) || !sp->setDataBits(d.dados) ||
        !sp->setStopBits(d.paragem) || !sp->setFlowControl(QSerialPort::NoFlowControl)) {
        const QString e = sp->errorString();
        sp->close();
        return falha(ErroDefinicoes, QStringLiteral("%1: as definições \"%2\" foram recusadas (%3).").arg(nomePorta(), settings_, e));
    }
    sp_ = std::move(sp);
    erro_.clear();
    erroNumero_ = 0;
    return true;
}

bool PortaCom::Output(const QByteArray& dados)
{
    if (!PortOpen()) return falha(ErroPortaFechada, QStringLiteral("A porta COM%1 não está aberta.").arg(porta_));
    sp_->clearError();
    if (sp_->write(dados) != dados.size())
        return falha(ErroLeituraEscrita, QStringLiteral("%1: %2").arg(nomePorta(), sp_->errorString()));
    sp_->flush();
    if (sp_->error() != QSerialPort::NoError)
        return falha(ErroLeituraEscrita, QStringLiteral("%1: %2").arg(nomePorta(), sp_->errorString()));
    return true;
}

bool PortaCom::Input(QByteArray& recebido)
{
    recebido.clear();
    if (!PortOpen()) return falha(ErroPortaFechada, QStringLiteral("A porta COM%1 não está aberta.").arg(porta_));
    sp_->clearError();
    if (sp_->bytesAvailable() == 0) sp_->waitForReadyRead(EsperaMs);
    const auto e = sp_->error();
    if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
        return falha(ErroLeituraEscrita, QStringLiteral("%1: %2").arg(nomePorta(), sp_->errorString()));
    recebido = InputLen > 0 ? sp_->read(InputLen) : sp_->readAll();
    return true;
}

} // namespace devices
