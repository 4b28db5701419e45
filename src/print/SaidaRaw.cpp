#include "print/SaidaRaw.h"

#include "base/ExecutaEEspera.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QHash>
#include <QTcpSocket>

namespace {
int& limite()
{
    static int ms = 3000;
    return ms;
}
SaidaRaw::Arranque& arranque()
{
    static SaidaRaw::Arranque a;
    return a;
}
// The outputs that failed in the current moment ("host:port" -> reason).
struct EstadoMomento {
    int abertos = 0;
    QHash<QString, QString> falhas;
};
EstadoMomento& momento()
{
    static EstadoMomento m;
    return m;
}
} // namespace

SaidaRaw::Momento::Momento() { ++momento().abertos; }

SaidaRaw::Momento::~Momento()
{
    if (--momento().abertos == 0) momento().falhas.clear();
}

SaidaRaw::SaidaRaw(QString destino, QString pasta) : destino_(std::move(destino)), pasta_(std::move(pasta))
{
    if (pasta_.isEmpty()) pasta_ = DV2004RotinasBase::PastaPrograma();
}

void SaidaRaw::setLimiteMs(int ms) { limite() = ms > 0 ? ms : 3000; }
void SaidaRaw::setArranque(Arranque a) { arranque() = std::move(a); }

QString SaidaRaw::caminho() const
{
    const QString d = destino_.trimmed();
    if (d.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive) || d.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive))
        return {};
    return QDir(pasta_).absoluteFilePath(d);
}

bool SaidaRaw::Escreve(const QByteArray& bytes)
{
    erro_.clear();
    const QString d = destino_.trimmed();
    if (d.isEmpty()) {
        erro_ = QStringLiteral("Impressora sem saída definida.");
        return false;
    }
    if (d.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) {
        const QString resto = d.mid(4);
        const int dois = resto.lastIndexOf(u':');
        bool ok = false;
        const uint porta = dois > 0 ? resto.mid(dois + 1).toUInt(&ok) : 0;
        if (!ok || porta == 0 || porta > 65535) {
            erro_ = QStringLiteral("Saída TCP inválida: %1").arg(d);
            return false;
        }
        EstadoMomento& m = momento();
        const QString chave = resto.left(dois).toLower() + u':' + QString::number(porta);
        if (m.abertos > 0 && m.falhas.contains(chave)) {
            erro_ = m.falhas.value(chave) + QStringLiteral(" (não tentada de novo)");
            return false;
        }
        const bool enviado = tcp(resto.left(dois), quint16(porta), bytes);
        if (!enviado && m.abertos > 0) m.falhas.insert(chave, erro_);
        return enviado;
    }
    if (d.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive)) return cups(d.mid(5).trimmed(), bytes);
    return EPasta(d) ? pasta(bytes) : ficheiro(bytes);
}

bool SaidaRaw::EPasta(const QString& destino)
{
    const QString d = destino.trimmed();
    return d.endsWith(u'/') && !d.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)
           && !d.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive);
}

bool SaidaRaw::pasta(const QByteArray& bytes) { return GravaNumerado(caminho(), QStringLiteral("prn"), bytes, &erro_); }

bool SaidaRaw::GravaNumerado(const QString& pasta, const QString& extensao, const QByteArray& bytes, QString* erro, QString* nome)
{
    const QDir dir(pasta);
    if (!dir.mkpath(QStringLiteral("."))) {
        if (erro) *erro = QStringLiteral("%1: a pasta não se cria").arg(dir.absolutePath());
        return false;
    }
    const QString sufixo = u'.' + extensao;
    int ultimo = 0;
    for (const QString& n : dir.entryList({u'*' + sufixo}, QDir::Files))
        ultimo = std::max(ultimo, n.chopped(int(sufixo.size())).toInt());
    // A number another sale point took meanwhile is skipped: no job ever replaces another.
    // A job appears whole under its number or not at all: whoever takes the folder's jobs
    // never reads half of one.
    for (int n = ultimo + 1; n <= ultimo + 100; ++n) {
        platform::SafeFile f;
        const QString caminho = dir.filePath(QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')) + sufixo);
        if (f.open(caminho, {}, platform::SafeFile::SoNovo) && f.write(bytes) && f.commit()) {
            if (nome) *nome = caminho;
            return true;
        }
        if (f.errorNumber() == EEXIST) continue;
        if (erro) *erro = f.errorString();
        return false;
    }
    if (erro) *erro = QStringLiteral("%1: sem número livre para o trabalho").arg(dir.absolutePath());
    return false;
}

bool SaidaRaw::tcp(const QString& host, quint16 porta, const QByteArray& bytes)
{
    QTcpSocket s;
    s.connectToHost(host, porta);
    if (!s.waitForConnected(limite())) {
        erro_ = s.errorString();
        return false;
    }
    qint64 feito = 0;
    while (feito < bytes.size()) {
        const qint64 n = s.write(bytes.constData() + feito, bytes.size() - feito);
        if (n < 0) {
            erro_ = s.errorString();
            return false;
        }
        feito += n;
    }
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(limite())) {
            erro_ = s.errorString();
            return false;
        }
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState) s.waitForDisconnected(limite());
    return true;
}

bool SaidaRaw::cups(const QString& fila, const QByteArray& bytes)
{
    if (fila.isEmpty()) {
        erro_ = QStringLiteral("Fila de impressão em falta.");
        return false;
    }
    DV2004RotinasBase::PedidoFerramenta pedido;
    pedido.programa = QStringLiteral("lp");
    pedido.argumentos = {QStringLiteral("-d"), fila, QStringLiteral("-o"), QStringLiteral("raw")};
    pedido.entrada = bytes;
    pedido.guardaSaida = true; // the job's id line is nobody's business
    pedido.limiteSegundos = DV2004RotinasBase::LimiteTipo(DV2004RotinasBase::TipoFerramenta::Impressao);
    pedido.texto = QStringLiteral("A entregar a impressão à fila %1...").arg(fila);
    const DV2004RotinasBase::ResultadoFerramenta r = DV2004RotinasBase::ExecutaFerramenta(pedido);
    if (r.ok()) return true;
    erro_ = r.estado == DV2004RotinasBase::ResultadoFerramenta::Terminou && !r.erroPadrao.isEmpty() ? r.erroPadrao : r.descricao;
    return false;
}

bool SaidaRaw::ficheiro(const QByteArray& bytes)
{
    // A device (a port) or a pipe is written in place, and a device that is not there (a
    // printer unplugged) is an error, never a new file; a file is replaced whole.
    return platform::writeOutput(caminho(), bytes, &erro_);
}

bool SaidaRaw::ExecutaComando(const QString& linha, QString* erro)
{
    const QStringList partes = DV2004RotinasBase::PartesLinhaComando(linha);
    if (partes.isEmpty()) {
        if (erro) *erro = QStringLiteral("Comando vazio.");
        return false;
    }
    const QString programa = partes.first();
    const QStringList args = partes.mid(1);
    if (arranque()) return arranque()(programa, args, erro);
    if (!DV2004RotinasBase::IniciaFerramenta(programa, args, DV2004RotinasBase::TipoFerramenta::ComandoImpressao)) {
        if (erro) *erro = QStringLiteral("Comando não encontrado: %1").arg(programa);
        return false;
    }
    return true;
}
