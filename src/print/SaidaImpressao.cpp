/*
 * Gathers the bytes of one text print run in memory and hands them over in a single send when the
 * run closes. A run goes through Abre, then Escreve and Linha as often as needed, then Fecha to
 * send or Descarta to drop. The flag aberta_ guards that order: writing or closing with nothing
 * open throws code 52. At the close a page destination goes to SaidaPagina with the printer
 * definition, and other destinations go to SaidaRaw.
 */
#include "print/SaidaImpressao.h"
#include "platform/MotivoFalha.h"
#include "platform/FicheiroVivo.h"

#include "print/SaidaPagina.h"
#include "print/SaidaRaw.h"
#include "print/clsCtrImp.h"
#include "platform/TextFile.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <QFileInfo>
#include <QPrinterInfo>

QByteArray TextoImpressora(const QString& texto) { return platform::TextFile::encode(texto); }

QString TextoImprimivel(const QString& texto)
{
    QString t = texto;
    // One character replaces one character, so the length and the columns of a fixed-width line
    // hold: "A", tab, "B" becomes "A B".
    for (QChar& c : t)
        if (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160)) c = u' ';
    return t;
}

QByteArray TextoCampo(const QString& texto) { return TextoImpressora(TextoImprimivel(texto)); }

void SaidaImpressao::Abre(const QString& destino, const QString& pasta)
{
    // Fecha leaves bytes_ filled so that conteudo() can still be read, so the old job must be
    // dropped here. It also keeps aberta_ false if a check below throws.
    Descarta();
    destino_ = destino;
    pasta_ = pasta;
    const QString d = destino.trimmed();
    if (d.isEmpty()) throw platform::VbError(75, QStringLiteral("Sem impressora definida nem impressora por defeito."));
    // The path is empty for page, tcp and cups outputs. They skip the checks below, and their
    // errors appear only when Fecha sends.
    const QString caminho = SaidaPagina::EPagina(d) ? QString() : SaidaRaw(destino, pasta).caminho();
    if (!caminho.isEmpty()) {
        // Nothing is created or replaced yet: only the right to write there is checked.
        const QFileInfo info(caminho);
        if (SaidaRaw::EPasta(d)) {
            // A folder of numbered jobs: made when missing, and it must take new files.
            const QFileInfo pasta(caminho);
            if (!QDir().mkpath(caminho) || !pasta.isDir() || !pasta.isWritable())
                throw platform::VbError(75, QStringLiteral("%1: sem permissão de escrita ou pasta inexistente").arg(caminho));
        } else if (caminho.startsWith(QLatin1String("/dev/"))) {
            // A device name may lead to any open file (/dev/fd/N): never to a live database.
            if (platform::ficheiroVivo(caminho)) throw platform::VbError(75, platform::textoFicheiroVivo(caminho));
            QFile f(caminho);
            // A device is never created (a printer that is not plugged in is missing) nor
            // truncated: only the right to write is tried.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
                throw platform::VbError(75, platform::mensagemSistema(errno, QStringLiteral("a impressora %1 não está disponível").arg(caminho)));
        } else if (info.exists() ? !info.isFile() || !info.isWritable() : !QFileInfo(info.absolutePath()).isWritable()) {
            // An existing target must be a writable plain file; for a missing one, the folder that
            // would hold it must be writable.
            throw platform::VbError(75, QStringLiteral("%1: sem permissão de escrita ou pasta inexistente").arg(caminho));
        }
    }
    aberta_ = true;
}

void SaidaImpressao::exigeAberta() const
{
    if (!aberta_) throw platform::VbError(52, QStringLiteral("Saída de impressão não aberta."));
}

void SaidaImpressao::Escreve(const QByteArray& bytes)
{
    exigeAberta();
    bytes_ += bytes;
}

void SaidaImpressao::Linha(const QString& texto) { Linha(TextoImpressora(texto)); }

void SaidaImpressao::Linha(const QByteArray& bytes)
{
    exigeAberta();
    bytes_ += bytes;
    bytes_ += "\r\n";
}

void SaidaImpressao::Fecha()
{
    exigeAberta();
    if (SaidaPagina::EPagina(destino_)) {
        // Closed before the pages are made, so a throw below still leaves the run closed.
        aberta_ = false;
        const clsCtrImp inicial;
        if (const platform::Resultado impresso = SaidaPagina::Imprime(bytes_, definicao_ ? *definicao_ : inicial, destino_, pasta_); !impresso)
            throw platform::VbError(57, QStringLiteral("%1: %2").arg(destino_.trimmed(), SaidaRaw::Mensagem(impresso)));
        return;
    }
    const platform::Resultado escrita = SaidaRaw(destino_, pasta_).Escreve(bytes_);
    aberta_ = false;
    if (!escrita) throw platform::VbError(57, QStringLiteral("%1: %2").arg(destino_.trimmed(), SaidaRaw::Mensagem(escrita)));
}

void SaidaImpressao::Descarta()
{
    aberta_ = false;
    bytes_.clear();
}

QString SaidaImpressao::DestinoPorDefeito()
{
    const QString fila = QPrinterInfo::defaultPrinterName();
    return fila.isEmpty() ? QString() : QStringLiteral("cups:") + fila;
}

QString SaidaImpressao::Destino(const QString& printer)
{
    // Only the blank test trims; a name that is not blank goes back exactly as given.
    return printer.trimmed().isEmpty() ? DestinoPorDefeito() : printer;
}
