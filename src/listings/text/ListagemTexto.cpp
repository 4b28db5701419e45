#include "listings/text/ListagemTexto.h"
#include "platform/SafeFile.h"

#include "base/RotinasDialogos.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/text/cls2004ListaDOS.h"

#include <QDir>
#include <QFile>

namespace ListagemTexto {

namespace {
EcraListagem& ecra()
{
    static EcraListagem e;
    return e;
}
} // namespace

void setEcraListagem(EcraListagem e) { ecra() = std::move(e); }

bool ImprimirListagem(const QString& nome, Cls2004ListaParSql& bag, db::Connection* cn, const QString& pasta)
{
    try {
        cls2004ListaDOS lista;
        lista.setPasta(pasta);
        if (!lista.LoadFicheiro(nome).ok()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Listagem Inválida ou não existente.\r(%1)").arg(nome), 16, QString());
            return false;
        }
        if (lista.Directa) {
            lista.Parametros = &bag;
            lista.AdoCn = cn;
            return lista.ImpressaoDirectaListagem();
        }
        if (!ecra()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Listagem Inválida ou não existente.\r(%1)").arg(nome), 16, QString());
            return false;
        }
        ecra()(nome, bag);
        return true;
    } catch (const std::exception&) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Listagem com parametros, não poder ser usada neste local"), QString(), 1);
        return false;
    }
}

bool ImprimirListagemCaixa(const QString& nome, const QString& caixa, qint32 sessao, const QDate& data, db::Connection* cn,
                           const QString& pasta)
{
    Cls2004ListaParSql bag;
    bag.InserirParametro(1, data.toString(QStringLiteral("yyyy-MM-dd")));
    bag.InserirParametro(3, caixa);
    bag.InserirParametro(6, sessao);
    return ImprimirListagem(nome, bag, cn, pasta);
}

bool EscreverDemo(const QString& pasta, QString* erro)
{
    const QDir dir(pasta);
    for (const char* nome : {"LRESUMOCX.txt", "LFECHOCX.txt", "LVENDAS.txt"}) {
        const QString destino = dir.filePath(QString::fromLatin1(nome));
        if (QFile::exists(destino)) continue;
        QFile origem(QStringLiteral(":/demo/texto/") + QString::fromLatin1(nome));
        if (!origem.open(QIODevice::ReadOnly)) {
            if (erro) *erro = origem.errorString();
            return false;
        }
        if (!platform::writeFile(destino, origem.readAll(), erro)) return false;
    }
    return true;
}

} // namespace ListagemTexto
