/*
 * Reads and writes two kinds of text file: button files with fixed columns, and filter files of
 * key=value lines. Both are read through LinhasTexto, which rejects binary content and splits the
 * lines; above it, Ler and LerChaves interpret them. Escrever and Ler must agree on column
 * positions. Filters pass through LeFiltro, which hands the keys to a callback and turns its
 * exceptions into a failure result.
 */
#include "pos/buttonlists/FicheiroBotoes.h"

#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "platform/Val.h"

namespace FicheiroBotoes {

namespace {

// Pads or cuts to exactly 20 characters, since a longer text would push the later columns out of
// place.
QString campo(const QString& v) { return v.leftJustified(20, u' ', true); }
// Two characters wide: 5 becomes "5 ", and a third digit would be cut.
QString local(int16_t v) { return QString::number(v).leftJustified(2, u' ', true); }
// Lenient where Numero16 throws: a value outside 16 bits reads as 0, so one odd cell does not stop
// the file.
int16_t numero(const QString& t)
{
    const double v = platform::Val(t);
    return v >= -32768 && v <= 32767 ? int16_t(v) : int16_t(0);
}

} // namespace

QString Escrever(const Linha& l)
{
    // The mode has one column, so a value outside 0 to 9 is written as 0.
    const QChar modo = l.modoPreco >= 0 && l.modoPreco <= 9 ? QChar(u'0' + l.modoPreco) : QChar(u'0');
    // Positions from 0: group 0, code 20, text 40, mode 60, places 62 and 65, sub-group 67. No
    // space separates the second place from the sub-group.
    return campo(l.grupo) + campo(l.codigo) + campo(l.texto) + modo + u' ' + local(l.local1) + u' ' + local(l.local2)
           + campo(l.subGrupo);
}

Linha Ler(const QString& texto)
{
    // Padding lets a short line, such as one without a sub-group, read as blanks.
    const QString t = texto + QString(120, u' ');
    Linha l;
    l.grupo = t.mid(0, 20).trimmed();
    l.codigo = t.mid(20, 20).trimmed();
    l.texto = t.mid(40, 20).trimmed();
    l.modoPreco = ModoDaCelula(t.mid(60, 1));
    l.local1 = numero(t.mid(62, 2));
    l.local2 = numero(t.mid(65, 2));
    l.subGrupo = t.mid(67, 20).trimmed();
    return l;
}

int16_t ModoDaCelula(const QString& celula)
{
    // isDigit also accepts digits of other scripts, whose code minus '0' would not be 0 to 9; the
    // 128 limit keeps them out.
    return !celula.isEmpty() && celula.at(0).isDigit() && celula.at(0).unicode() < 128 ? int16_t(celula.at(0).unicode() - '0')
                                                                                       : int16_t(0);
}

platform::ResultadoDe<QStringList> LinhasTexto(const QString& caminho)
{
    QString erro;
    const std::optional<QByteArray> bytes = platform::readFile(caminho, platform::limits::settings, &erro);
    if (!bytes) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    if (bytes->contains('\0'))
        return platform::Resultado::recusada(QStringLiteral("%1 não é um ficheiro de texto (tem conteúdo binário).").arg(caminho));
    QString texto = platform::TextFile::decode(*bytes);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(u'\n');
    // Text ending in a line break splits into one empty piece too many; an empty file thus gives
    // no lines.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

platform::ResultadoDe<std::vector<Linha>> LerFicheiro(const QString& caminho)
{
    const platform::ResultadoDe<QStringList> linhas = LinhasTexto(caminho);
    if (!linhas) return linhas.resultado();
    std::vector<Linha> r;
    for (const QString& l : *linhas)
        if (!l.startsWith(u'#')) r.push_back(Ler(l));
    return r;
}

QByteArray Bytes(const std::vector<Linha>& linhas)
{
    QByteArray b;
    for (const Linha& l : linhas) b += platform::TextFile::encode(Escrever(l)) + "\r\n";
    return b;
}

platform::Resultado GravarFicheiro(const QString& caminho, const std::vector<Linha>& linhas)
{
    if (QString erro; !platform::writeFile(caminho, Bytes(linhas), &erro)) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return {};
}

} // namespace FicheiroBotoes

#include <QDir>
#include <cmath>
#include <stdexcept>

namespace FicheiroBotoes {

QString CaminhoNaPasta(const QString& pasta, const QString& nome)
{
    const QDir dir(pasta);
    // Finds the file whatever its letter case, so on a case-sensitive system a save replaces the
    // file that was read and does not add a second one.
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (f.compare(nome, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return dir.filePath(nome);
}

platform::ResultadoDe<std::vector<Chave>> LerChaves(const QString& caminho)
{
    const platform::ResultadoDe<QStringList> linhas = LinhasTexto(caminho);
    if (!linhas) return linhas.resultado();
    std::vector<Chave> r;
    for (const QString& l : *linhas) {
        if (l.startsWith(u'#')) continue;
        const int igual = l.indexOf(u'=');
        if (igual < 0) continue;
        // Splits at the first equals sign, so SQL=CodFamilia='A' keeps CodFamilia='A' as its
        // value. Spaces stay in the key: "GRUPO =1" does not match GRUPO.
        r.push_back({l.left(igual).toUpper(), l.mid(igual + 1)});
    }
    return r;
}

int16_t Numero16(const QString& valor)
{
    const double v = std::nearbyint(platform::Val(valor));
    // Rounding comes first: 1.6 gives 2, and 40000 throws. The negated test also catches a NaN.
    if (!(v >= -32768 && v <= 32767))
        throw std::range_error(QStringLiteral("número fora dos limites (%1)").arg(valor.left(20)).toStdString());
    return int16_t(v);
}

platform::Resultado LeFiltro(const QString& ficheiro, const QString& caminho, const std::function<void(const Chave&)>& aplica)
{
    if (ficheiro.trimmed().isEmpty()) return platform::Resultado::recusada(QStringLiteral("Nome do ficheiro inválido."));
    const QString falha = QStringLiteral("Falha ao Ler o Ficheiro de Filtro:");
    const auto chaves = LerChaves(caminho);
    if (!chaves) return platform::Resultado::falha(platform::Falha::Motor, falha, chaves.resultado().paraRegisto());
    try {
        // Keys are applied in file order and those before a failure stay applied, so the callback
        // should fill a copy.
        for (const Chave& c : *chaves) aplica(c);
    } catch (const std::exception& e) {
        return platform::Resultado::falha(platform::Falha::Motor, falha, QString::fromStdString(e.what()));
    }
    return {};
}

platform::Resultado GravaFiltro(const QString& pasta, const QString& ficheiro, const QStringList& linhas)
{
    if (ficheiro.trimmed().isEmpty()) return platform::Resultado::recusada(QStringLiteral("Nome do ficheiro inválido."));
    QString erro;
    if (platform::TextFile::writeLines(CaminhoNaPasta(pasta, ficheiro.trimmed() + QStringLiteral(".txt")), linhas, false, &erro))
        return {};
    return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Falha ao Gravar o Ficheiro de Filtro:"), erro);
}

} // namespace FicheiroBotoes
