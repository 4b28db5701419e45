/*
 * Runs a text listing by name, either printing it at once or handing it to a run screen installed
 * from outside, and turns exceptions met on the way into a refusal. The screen and the pauses live
 * in two program-wide slots, which must be set before a listing that needs them is asked for. The
 * till variant fills the numbered parameters and goes through the same path. The demo writer
 * stands apart and copies built-in models to disk.
 */
#include "listings/text/ListagemTexto.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include "listings/Cls2004ListaParSql.h"
#include "listings/text/cls2004ListaDOS.h"

#include <QDir>
#include <QFile>

namespace ListagemTexto {

namespace {
EcraListagem& ecra()
{
    // Built on first use, so it can be set during start-up whatever the order in which other
    // globals are made; empty until then.
    static EcraListagem e;
    return e;
}
cls2004ListaDOS::PausasImpressao& pausas()
{
    static cls2004ListaDOS::PausasImpressao p;
    return p;
}
} // namespace

void setEcraListagem(EcraListagem e) { ecra() = std::move(e); }
void setPausas(cls2004ListaDOS::PausasImpressao p) { pausas() = std::move(p); }

platform::ResultadoDe<cls2004ListaDOS::Impressa> ImprimirListagem(const QString& nome, Cls2004ListaParSql& bag, db::Connection* cn,
                                                                  const QString& pasta)
{
    const auto invalida = [&] { return platform::Resultado::recusada(QStringLiteral("Listagem Inválida ou não existente.\r(%1)").arg(nome)); };
    try {
        cls2004ListaDOS lista;
        lista.setPasta(pasta);
        // Loading comes first because the file itself says whether it prints directly. A load
        // failure is told with the general words, without its own reason.
        const platform::ResultadoDe<cls2004ListaDOS::Avisos> lida = lista.LoadFicheiro(nome);
        if (!lida) return invalida();
        if (lista.Directa) {
            lista.Parametros = &bag;
            lista.AdoCn = cn;
            lista.Pausas = pausas();
            platform::ResultadoDe<cls2004ListaDOS::Impressa> impressa = lista.ImpressaoDirectaListagem();
            if (!impressa) return impressa;
            cls2004ListaDOS::Impressa feita = std::move(impressa).valor();
            // Notices of the load go before those of the run, in the order they arose.
            feita.avisos = *lida + feita.avisos;
            return feita;
        }
        if (!ecra()) return invalida();
        // The run screen reads the file again and tells its own notices.
        ecra()(nome, bag);
        return cls2004ListaDOS::Impressa{};
    } catch (const std::exception&) {
        return platform::Resultado::recusada(QStringLiteral("Listagem com parametros, não poder ser usada neste local"));
    }
}

bool LeParametro(const QString& nome, int n, const QString& pasta)
{
    cls2004ListaDOS lista;
    lista.setPasta(pasta);
    const auto bytes = platform::readFile(QDir(lista.pasta()).filePath(nome + QStringLiteral(".txt")), platform::limits::settings);
    // The closing brace is part of the search, so asking for 1 does not match "{P:10}".
    return bytes && bytes->contains(QStringLiteral("{P:%1}").arg(n).toLatin1());
}

platform::ResultadoDe<cls2004ListaDOS::Impressa> ImprimirListagemCaixa(const QString& nome, const QString& caixa, qint32 sessao,
                                                                       const QDate& data, db::Connection* cn, const QString& pasta)
{
    Cls2004ListaParSql bag;
    bag.InserirParametro(1, data.toString(QStringLiteral("yyyy-MM-dd")));
    bag.InserirParametro(3, caixa);
    bag.InserirParametro(6, sessao);
    return ImprimirListagem(nome, bag, cn, pasta);
}

platform::Resultado EscreverDemo(const QString& pasta)
{
    const QDir dir(pasta);
    for (const char* nome : {"LRESUMOCX.txt", "LFECHOCX.txt", "LVENDAS.txt"}) {
        const QString destino = dir.filePath(QString::fromLatin1(nome));
        // Checked file by file: a folder with one model already there still gets the others.
        if (QFile::exists(destino)) continue;
        QFile origem(QStringLiteral(":/demo/texto/") + QString::fromLatin1(nome));
        // Resources built into the program: one that does not open is the build's fault.
        if (!origem.open(QIODevice::ReadOnly))
            return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("O modelo %1 não foi encontrado no programa.").arg(QString::fromLatin1(nome)),
                                              origem.errorString());
        if (QString erro; !platform::writeFile(destino, origem.readAll(), &erro))
            return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    }
    return {};
}

} // namespace ListagemTexto
