#include "print/DestinoPagina.h"

#include "print/SaidaRaw.h"
#include "print/clsCtrImp.h"
#include "print/report/SaidaRelatorio.h"

#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace DestinoPagina {

namespace {
bool comeca(const QString& t, const char* prefixo) { return t.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive); }
bool pasta(const QString& t) { return t.endsWith(u'/') || t.endsWith(u'\\'); }
// The PDF as the folder's next numbered job.
bool gravaNumerado(const QString& caminho, const QByteArray& pdf, QString* erro, QString* ficheiro)
{
    const platform::ResultadoDe<QString> gravado = SaidaRaw::GravaNumerado(caminho, QStringLiteral("pdf"), pdf);
    if (!gravado) {
        if (erro) *erro = SaidaRaw::Mensagem(gravado.resultado());
        return false;
    }
    if (ficheiro) *ficheiro = gravado.valor();
    return true;
}
} // namespace

Destino Le(const QString& printer, const QString& base)
{
    const QString t = printer.trimmed();
    const QDir dir(base.isEmpty() ? QDir::currentPath() : base);
    if (t.compare(QLatin1String("visualizar"), Qt::CaseInsensitive) == 0) return {Tipo::Previa, {}};
    if (comeca(t, "cups:")) return {Tipo::Fila, t.mid(5).trimmed()};
    if (comeca(t, "pagina:")) return {Tipo::Fila, t.mid(7).trimmed()};
    const bool pdf = comeca(t, "pdf:");
    const QString caminho = pdf ? t.mid(4).trimmed() : t;
    if (pasta(caminho) && !caminho.isEmpty()) return {Tipo::Pasta, dir.absoluteFilePath(caminho)};
    if (pdf || caminho.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return {Tipo::Ficheiro, dir.absoluteFilePath(caminho)};
    return {Tipo::Fila, t};
}

bool Envia(const report::Relatorio& rel, const Destino& d, QString* erro, QString* ficheiro)
{
    switch (d.tipo) {
    case Tipo::Ficheiro:
        if (d.caminho.isEmpty() || QFileInfo(d.caminho).isDir()) {
            if (erro) *erro = QStringLiteral("Ficheiro PDF da impressora por indicar");
            return false;
        }
        if (!QFileInfo(d.caminho).absoluteDir().exists()) {
            if (erro) *erro = QStringLiteral("%1: a pasta não existe").arg(QFileInfo(d.caminho).absolutePath());
            return false;
        }
        if (!report::SaidaRelatorio::GravaPdf(rel, d.caminho, erro)) return false;
        if (ficheiro) *ficheiro = d.caminho;
        return true;
    case Tipo::Pasta: {
        QByteArray bytes;
        if (!report::SaidaRelatorio::PdfEmMemoria(rel, bytes, erro)) return false;
        return gravaNumerado(d.caminho, bytes, erro, ficheiro);
    }
    case Tipo::Fila:
        return report::SaidaRelatorio::ImprimeFila(rel, d.caminho, erro);
    case Tipo::Previa:
        break;
    }
    if (erro) *erro = QStringLiteral("A pré-visualização não é uma saída de impressão directa");
    return false;
}

bool DaDefinicao(const QString& nome, const QString& base, QString* printer)
{
    const QString n = nome.trimmed();
    if (n.isEmpty() || n.contains(u'/') || n.contains(u'\\') || n.startsWith(u'.')) return false;
    const QString pasta = base.isEmpty() ? QDir::currentPath() : base;
    if (!QFileInfo(QDir(pasta).filePath(n + QStringLiteral(".txt"))).isFile()) return false;
    clsCtrImp def;
    def.setPasta(pasta);
    if (!def.LoadImpressora(n)) return false; // said so
    if (printer) *printer = def.Printer;
    return true;
}

namespace {
// The "PRINTER=" path of the definition when it is its only setting; empty otherwise.
QString soDestino(const QString& ficheiro)
{
    const std::optional<QByteArray> bytes = platform::readFile(ficheiro, platform::limits::settings);
    if (!bytes) return {};
    QString destino;
    for (const QString& l : platform::TextFile::decode(*bytes).split(QRegularExpression(QStringLiteral("[\\r\\n]")))) {
        const QString linha = clsCtrImp::RetiraComentario(l);
        const int igual = int(linha.indexOf(u'='));
        if (igual < 0) continue;
        if (linha.left(igual).trimmed().compare(QLatin1String("PRINTER"), Qt::CaseInsensitive) != 0) return {};
        destino = linha.mid(igual + 1).trimmed();
    }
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
    return Le(soDestino(QDir(pasta.isEmpty() ? QDir::currentPath() : pasta).filePath(nome + QStringLiteral(".txt"))), pasta);
}

bool Imprime(const report::Relatorio& rel, const QString& nome, const QString& pasta, QString* erro, int copias)
{
    if (!EImpressoraDoPosto(nome, pasta)) return report::SaidaRelatorio::ImprimeFila(rel, nome, erro, copias);
    const Destino d = DoPosto(nome, pasta);
    for (int i = 0; i < std::max(1, copias); ++i)
        if (!Envia(rel, d, erro)) return false;
    return true;
}

bool EnviaPdf(const QByteArray& pdf, const Destino& d, QString* erro, QString* ficheiro)
{
    switch (d.tipo) {
    case Tipo::Ficheiro:
        if (d.caminho.isEmpty() || QFileInfo(d.caminho).isDir()) {
            if (erro) *erro = QStringLiteral("Ficheiro PDF da impressora por indicar");
            return false;
        }
        if (!platform::writeFile(d.caminho, pdf, erro)) return false;
        if (ficheiro) *ficheiro = d.caminho;
        return true;
    case Tipo::Pasta:
        return gravaNumerado(d.caminho, pdf, erro, ficheiro);
    case Tipo::Fila:
    case Tipo::Previa:
        break;
    }
    if (erro) *erro = QStringLiteral("Esta impressora não recebe ficheiros PDF");
    return false;
}

QString FicheiroPdf(const QString& base, const QString& pastaPosto, const QString& modelo, QString* erro)
{
    QString nome = base.trimmed();
    const QFileInfo dado(nome);
    auto comExtensao = [](QString n) { return n.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? n : n + QStringLiteral(".pdf"); };
    if (!nome.isEmpty() && dado.isAbsolute()) {
        if (!pasta(nome) && dado.absoluteDir().exists()) return comExtensao(dado.absoluteFilePath());
        if (erro) *erro = QStringLiteral("%1: a pasta não existe").arg(pasta(nome) ? nome : dado.absolutePath());
        return {};
    }
    nome.remove(u'/').remove(u'\\');
    nome = nome.trimmed();
    if (nome.isEmpty()) nome = modelo.trimmed().isEmpty() ? QStringLiteral("documento") : modelo.trimmed();
    const QDir dir(QDir(pastaPosto.isEmpty() ? QDir::currentPath() : pastaPosto).filePath(QStringLiteral("impressoes/pdf")));
    if (!dir.mkpath(QStringLiteral("."))) {
        if (erro) *erro = QStringLiteral("%1: a pasta não se cria").arg(dir.absolutePath());
        return {};
    }
    return comExtensao(dir.absoluteFilePath(nome));
}

EscritaPdf EscrevePdf(const report::Relatorio* rel, const QString& base, const QString& pastaPosto, const QString& modelo)
{
    EscritaPdf r;
    QString e;
    r.ficheiro = FicheiroPdf(base, pastaPosto, modelo, &e);
    if (!rel) {
        r.resposta = false;
        r.mensagem = QStringLiteral("Relatório para exportação vazio.");
    } else if (r.ficheiro.isEmpty() || !report::SaidaRelatorio::GravaPdf(*rel, r.ficheiro, &e)) {
        r.resposta = false;
        r.mensagem = QStringLiteral("ExportPDF:") + e;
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
    return Escritor() ? Escritor()(rel, base, pastaPosto, modelo) : EscrevePdf(&rel, base, pastaPosto, modelo);
}

} // namespace DestinoPagina
