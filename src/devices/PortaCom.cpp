/*
 * Checks a settings text, opens a numbered serial port with it and moves bytes in both directions.
 * The open path builds the line in a local pointer and hands it to sp_ only once it is open and
 * configured, so the member never receives a half-opened line. Failures go through falha, which
 * records number and text and returns false for the caller to pass on; a successful open clears
 * them, while a good read or write leaves the last ones standing.
 */
#include "devices/PortaCom.h"

#include "base/RegistoUtilizador.h"

#include "devices/LinhaSerie.h"

#include <QStringList>

namespace devices {

namespace {

using PortaComDefinicoes = LinhaSerie::Definicoes;

// Parses "9600,N,8,1" into baud 9600, parity N, 8 data bits and paragem 10; spaces round a field
// and a lower-case parity pass. On false, d may already hold the fields read before the bad one.
bool portaComLeDefinicoes(const QString& s, PortaComDefinicoes& d)
{
    const QStringList p = s.split(u',');
    if (p.size() != 4) return false;
    bool ok = false;
    const int baud = p[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0) return false;
    d.baud = baud;
    const QString par = p[1].trimmed().toUpper();
    if (par == u"N" || par == u"E" || par == u"O" || par == u"M" || par == u"S") d.paridade = char(par.at(0).unicode());
    else return false;
    const int bits = p[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8) return false;
    d.dados = bits;
    const QString stop = p[3].trimmed();
    if (stop == u"1") d.paragem = 10;
    else if (stop == u"1.5") d.paragem = 15;
    else if (stop == u"2") d.paragem = 20;
    else return false;
    return true;
}

} // namespace

PortaCom::PortaCom() = default;

PortaCom::~PortaCom()
{
    // Goes through setPortOpen so that pending bytes get their short wait before the close.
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
    // COM1 maps to /dev/ttyS0. The same path serves as the setting's default and as the fallback
    // when the stored value is blank.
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

bool PortaCom::PortOpen() const { return sp_ && sp_->aberta(); }

bool PortaCom::setPortOpen(bool abrir)
{
    if (!abrir) {
        if (sp_ && sp_->aberta()) {
            // What the device has not taken yet gets a moment to go out before the port closes.
            if (sp_->porEscrever() > 0) sp_->esperaEscrita(200);
            sp_->fecha();
        }
        // Also drops a line whose device is already closed, so the next open starts from a new
        // one.
        sp_.reset();
        return true;
    }
    if (PortOpen()) return falha(ErroPortaAberta, QStringLiteral("A porta já está aberta."));
    if (porta_ < 1) return falha(ErroNumeroPorta, QStringLiteral("Número de porta inválido (COM%1).").arg(porta_));
    PortaComDefinicoes d;
    if (!portaComLeDefinicoes(settings_, d))
        return falha(ErroDefinicoes, QStringLiteral("Definições da porta série inválidas: \"%1\".").arg(settings_));
    // The serial library is opened with the first port (devices/LinhaSerie.h).
    QString porque;
    std::unique_ptr<LinhaSerie> sp = LinhaSerie::cria(&porque);
    if (!sp) return falha(ErroPortaIndisponivel, QStringLiteral("%1: %2").arg(nomePorta(), porque));
    if (!sp->abre(CaminhoPorta(porta_))) {
        // Qt reports a permission error also when another process holds the device, so it gets the
        // already-open number.
        const long n = sp->falha() == LinhaSerie::Falha::Permissao ? ErroPortaAberta : ErroPortaIndisponivel;
        return falha(n, QStringLiteral("%1: %2").arg(nomePorta(), sp->textoFalha()));
    }
    if (!sp->define(d)) {
        // Copied before the close, because closing a Qt device resets its error text.
        const QString e = sp->textoFalha();
        sp->fecha();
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
    // Clears an earlier error, so that the test after despeja sees only what this write caused.
    sp_->limpaFalha();
    if (sp_->escreve(dados) != dados.size())
        return falha(ErroLeituraEscrita, QStringLiteral("%1: %2").arg(nomePorta(), sp_->textoFalha()));
    sp_->despeja();
    if (sp_->falha() != LinhaSerie::Falha::Nenhuma)
        return falha(ErroLeituraEscrita, QStringLiteral("%1: %2").arg(nomePorta(), sp_->textoFalha()));
    return true;
}

bool PortaCom::Input(QByteArray& recebido)
{
    recebido.clear();
    if (!PortOpen()) return falha(ErroPortaFechada, QStringLiteral("A porta COM%1 não está aberta.").arg(porta_));
    sp_->limpaFalha();
    if (sp_->disponivel() == 0) sp_->esperaLeitura(EsperaMs);
    const LinhaSerie::Falha e = sp_->falha();
    // A wait that runs out is no failure: a silent device gives true with recebido empty.
    if (e != LinhaSerie::Falha::Nenhuma && e != LinhaSerie::Falha::Tempo)
        return falha(ErroLeituraEscrita, QStringLiteral("%1: %2").arg(nomePorta(), sp_->textoFalha()));
    recebido = sp_->le(InputLen);
    return true;
}

} // namespace devices
