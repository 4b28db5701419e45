/*
 * Turns a printer's path text into a destination and sends a report there: a PDF file, a numbered
 * PDF in a folder, or a print queue. Le alone interprets the text; Envia and EnviaPdf act on the
 * Destino it yields, while DaDefinicao and soDestino find that text in the station's definitions.
 * The preview is a kind callers must handle themselves, since both senders refuse it. Definitions
 * are read from disk again at each lookup; the one shared state is the replaceable PDF writer held
 * by Escritor.
 */
#include "print/DestinoPagina.h"

#include "print/SaidaRaw.h"
#include "print/clsCtrImp.h"
#include "print/report/SaidaRelatorio.h"

#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace DestinoPagina {

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {
bool comeca(const QString& t, const char* prefixo) { return t.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive); }
bool pasta(const QString& t) { return t.endsWith(u'/') || t.endsWith(u'\\'); }
// A file destination's path: a folder or nothing is no file to write.
Resultado ficheiroIndicado(const Destino& d)
{
    if (d.caminho.isEmpty() || QFileInfo(d.caminho).isDir()) return Resultado::recusada(QStringLiteral("Ficheiro PDF da impressora por indicar"));
    return {};
}
} // namespace

Destino Le(const QString& printer, const QString& base)
{
    const QString t = printer.trimmed();
    const QDir dir(base.isEmpty() ? QDir::currentPath() : base);
    if (t.compare(QLatin1String("visualizar"), Qt::CaseInsensitive) == 0) return {Tipo::Previa, {}};
    // Queue prefixes are tested before the endings, so "cups:x.pdf" stays the queue "x.pdf" and
    // does not become a file.
    if (comeca(t, "cups:")) return {Tipo::Fila, t.mid(5).trimmed()};
    if (comeca(t, "pagina:")) return {Tipo::Fila, t.mid(7).trimmed()};
    const bool pdf = comeca(t, "pdf:");
    const QString caminho = pdf ? t.mid(4).trimmed() : t;
    // "pdf:out/" and "out/" both give the folder out under the base. "pdf:" with nothing after it
    // falls to the next line as the base folder itself, which ficheiroIndicado then refuses.
    if (pasta(caminho) && !caminho.isEmpty()) return {Tipo::Pasta, dir.absoluteFilePath(caminho)};
    if (pdf || caminho.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return {Tipo::Ficheiro, dir.absoluteFilePath(caminho)};
    return {Tipo::Fila, t};
}

ResultadoDe<QString> Envia(const report::Relatorio& rel, const Destino& d)
{
    switch (d.tipo) {
    case Tipo::Ficheiro: {
        if (Resultado r = ficheiroIndicado(d); !r) return r;
        if (!QFileInfo(d.caminho).absoluteDir().exists())
            return Resultado::recusada(QStringLiteral("%1: a pasta não existe").arg(QFileInfo(d.caminho).absolutePath()));
        if (Resultado r = report::SaidaRelatorio::GravaPdf(rel, d.caminho); !r) return r;
        return d.caminho;
    }
    case Tipo::Pasta: {
        // The PDF is made in memory first, so a report that fails to render ends here and no
        // numbered file is asked for.
        ResultadoDe<QByteArray> bytes = report::SaidaRelatorio::PdfEmMemoria(rel);
        if (!bytes) return bytes.resultado();
        return SaidaRaw::GravaNumerado(d.caminho, QStringLiteral("pdf"), bytes.valor());
    }
    case Tipo::Fila:
        if (Resultado r = report::SaidaRelatorio::ImprimeFila(rel, d.caminho); !r) return r;
        return QString();
    case Tipo::Previa:
        break;
    }
    return Resultado::recusada(QStringLiteral("A pré-visualização não é uma saída de impressão directa"));
}

platform::ResultadoDe<std::optional<QString>> DaDefinicao(const QString& nome, const QString& base)
{
    const QString n = nome.trimmed();
    // A name with a separator or a leading dot could point outside the folder, so it counts as not
    // found, not as an error.
    if (n.isEmpty() || n.contains(u'/') || n.contains(u'\\') || n.startsWith(u'.')) return std::optional<QString>();
    const QString pasta = base.isEmpty() ? QDir::currentPath() : base;
    // Checked before loading so that a missing definition gives nullopt, while one that exists but
    // does not load gives its failure.
    if (!QFileInfo(QDir(pasta).filePath(n + QStringLiteral(".txt"))).isFile()) return std::optional<QString>();
    clsCtrImp def;
    def.setPasta(pasta);
    // Only the path is taken: the control codes are the ticket's, not the pages'.
    const CargaImpressora carga = def.LoadImpressora(n);
    if (!carga) return carga.resultado;
    return std::optional<QString>(def.Printer);
}

platform::ResultadoDe<std::optional<QString>> Directa(const QString& destino, const QString& doMapa, const QString& pasta, bool deTeste)
{
    // A test's destination goes back as it stands, even blank or the preview, and no definition is
    // looked up.
    if (deTeste) return std::optional<QString>(destino);
    QString d = destino;
    if (d.trimmed().isEmpty()) {
        const platform::ResultadoDe<std::optional<QString>> def = DaDefinicao(doMapa, pasta);
        if (!def) return def.resultado();
        d = def->value_or(d);
    }
    // Le serves only to spot the preview; the text goes back unresolved, so the caller must read
    // it with the same folder.
    if (Le(d, pasta).tipo == Tipo::Previa) return std::optional<QString>();
    return std::optional<QString>(d);
}

namespace {
// The "PRINTER=" path of the definition when it is its only setting; empty otherwise.
QString soDestino(const QString& ficheiro)
{
    const std::optional<QByteArray> bytes = platform::readFile(ficheiro, platform::limits::settings);
    if (!bytes) return {};
    QString destino;
    for (const QString& l : platform::TextFile::decode(*bytes).split(QRegularExpression(QStringLiteral("[\\r\\n]")))) {
        // Comments must go before the search for "=": the demo's A4 definition has "PRINTER="
        // inside one, and the words before that "=" would pass for another setting and drop the
        // printer from the list.
        const QString linha = clsCtrImp::RetiraComentario(l);
        const int igual = int(linha.indexOf(u'='));
        if (igual < 0) continue;
        // Another setting, such as "RESET=027 064", marks a ticket printer and ends the search.
        // When PRINTER is repeated, the last one wins.
        if (linha.left(igual).trimmed().compare(QLatin1String("PRINTER"), Qt::CaseInsensitive) != 0) return {};
        destino = linha.mid(igual + 1).trimmed();
    }
    // The kind does not depend on the base folder, so an empty one will do. A preview counts as no
    // destination, which keeps it out of the printer list.
    return Le(destino, {}).tipo == Tipo::Previa ? QString() : destino;
}

QStringList doPosto(const QString& base)
{
    QStringList r;
    const QDir dir(base.isEmpty() ? QDir::currentPath() : base);
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        if (!soDestino(f.absoluteFilePath()).isEmpty()) r << f.completeBaseName();
    return r;
}
} // namespace

QStringList Impressoras(const QString& pasta)
{
    QStringList r = QPrinterInfo::availablePrinterNames();
    // A definition that shares a queue's name is skipped, in step with EImpressoraDoPosto, which
    // leaves such a name to the queue.
    for (const QString& n : doPosto(pasta))
        if (!r.contains(n)) r << n;
    return r;
}

QString ImpressoraDefeito(const QString& pasta)
{
    const QString fila = QPrinterInfo::defaultPrinterName();
    if (!fila.isEmpty()) return fila;
    const QStringList todas = Impressoras(pasta);
    return todas.isEmpty() ? QString() : todas.first();
}

bool EImpressoraDoPosto(const QString& nome, const QString& pasta)
{
    return !nome.isEmpty() && !QPrinterInfo::availablePrinterNames().contains(nome) && doPosto(pasta).contains(nome);
}

Destino DoPosto(const QString& nome, const QString& pasta)
{
    // Ask EImpressoraDoPosto first: for a name without a usable definition soDestino gives an
    // empty path, which Le turns into the default queue.
    return Le(soDestino(QDir(pasta.isEmpty() ? QDir::currentPath() : pasta).filePath(nome + QStringLiteral(".txt"))), pasta);
}

Resultado Imprime(const report::Relatorio& rel, const QString& nome, const QString& pasta, int copias)
{
    if (!EImpressoraDoPosto(nome, pasta)) return report::SaidaRelatorio::ImprimeFila(rel, nome, copias);
    const Destino d = DoPosto(nome, pasta);
    // Each copy is a job of its own: three copies to a folder give three numbered PDFs. A zero or
    // negative count still prints once.
    for (int i = 0; i < std::max(1, copias); ++i)
        if (const ResultadoDe<QString> enviado = Envia(rel, d); !enviado) return enviado.resultado();
    return {};
}

ResultadoDe<QString> EnviaPdf(const QByteArray& pdf, const Destino& d)
{
    switch (d.tipo) {
    case Tipo::Ficheiro:
        if (Resultado r = ficheiroIndicado(d); !r) return r;
        if (QString e; !platform::writeFile(d.caminho, pdf, &e)) return platform::falhaDaMensagem(Falha::Motor, e);
        return d.caminho;
    case Tipo::Pasta:
        return SaidaRaw::GravaNumerado(d.caminho, QStringLiteral("pdf"), pdf);
    case Tipo::Fila:
    case Tipo::Previa:
        break;
    }
    return Resultado::recusada(QStringLiteral("Esta impressora não recebe ficheiros PDF"));
}

ResultadoDe<QString> FicheiroPdf(const QString& base, const QString& pastaPosto, const QString& modelo)
{
    QString nome = base.trimmed();
    const QFileInfo dado(nome);
    auto comExtensao = [](QString n) { return n.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? n : n + QStringLiteral(".pdf"); };
    if (!nome.isEmpty() && dado.isAbsolute()) {
        if (!pasta(nome) && dado.absoluteDir().exists()) return comExtensao(dado.absoluteFilePath());
        return Resultado::recusada(QStringLiteral("%1: a pasta não existe").arg(pasta(nome) ? nome : dado.absolutePath()));
    }
    // "FT A/15" becomes "FT A15.pdf". The second trim is needed because removing a separator can
    // bare a blank, as in "15 /", and a name left empty must reach the fallback below.
    nome.remove(u'/').remove(u'\\');
    nome = nome.trimmed();
    if (nome.isEmpty()) nome = modelo.trimmed().isEmpty() ? QStringLiteral("documento") : modelo.trimmed();
    const QDir dir(QDir(pastaPosto.isEmpty() ? QDir::currentPath() : pastaPosto).filePath(QStringLiteral("impressoes/pdf")));
    if (!dir.mkpath(QStringLiteral("."))) return Resultado::falha(Falha::Motor, QStringLiteral("%1: a pasta não se cria").arg(dir.absolutePath()));
    return comExtensao(dir.absoluteFilePath(nome));
}

EscritaPdf EscrevePdf(const report::Relatorio* rel, const QString& base, const QString& pastaPosto, const QString& modelo)
{
    EscritaPdf r;
    // The name is worked out before the null test so that ficheiro is filled in even when there is
    // no report to write.
    const ResultadoDe<QString> ficheiro = FicheiroPdf(base, pastaPosto, modelo);
    if (ficheiro) r.ficheiro = ficheiro.valor();
    if (!rel) {
        r.resposta = false;
        r.mensagem = QStringLiteral("Relatório para exportação vazio.");
        return r;
    }
    const Resultado escrito = ficheiro ? report::SaidaRelatorio::GravaPdf(*rel, r.ficheiro) : ficheiro.resultado();
    if (!escrito) {
        r.resposta = false;
        r.mensagem = QStringLiteral("ExportPDF:") + SaidaRaw::Mensagem(escrito);
    }
    return r;
}

EscritorPdf& Escritor()
{
    static EscritorPdf f;
    return f;
}

EscritaPdf Escreve(const report::Relatorio& rel, const QString& base, const QString& pastaPosto, const QString& modelo)
{
    // An empty std::function throws when called, hence the test before use.
    return Escritor() ? Escritor()(rel, base, pastaPosto, modelo) : EscrevePdf(&rel, base, pastaPosto, modelo);
}

} // namespace DestinoPagina
