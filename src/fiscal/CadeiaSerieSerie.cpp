/*
 * Reads signed documents from two tables, Documento and CCorrente, under one set of column
 * aliases, so that the same row reader and the same signature check serve both. The cc flag picks
 * the table, and the queries take their column names and filter from that choice. verificaTudo
 * walks the signed rows in order of type and number, carrying each row's signature into the check
 * of the next, and gathers the documents that fail. The other functions word the reasons shown to
 * the operator and name series and tills.
 */
#include "fiscal/CadeiaSerieInterno.h"

#include "db/DocumentosAssinados.h"
#include "base/DefinicoesAssinatura.h"
#include "crypto/clsRSACrypto.h"
#include "crypto/basCrPKI.h"
#include "base/ExecutaEEspera.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "fiscal/RegistoEmitidos.h"
#include "fiscal/RegistoEmpresa.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsCertificarDoc.h"
#include "platform/Val.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <map>
#include <optional>
#include <utility>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>


// A series' own chain in the company database: its signed documents read, and verified with
// the company's public key.
namespace CadeiaSerie::interno {

using platform::Resultado;

// Relies on the aliases that colunas gives, so a change there must be made here too. Only
// IdDocumento may be absent from the query, and the id is then 0.
Linha linhaDe(const db::Recordset& rs)
{
    Linha l;
    l.id = rs.HasField(QStringLiteral("IdDocumento")) ? rs.Long(QStringLiteral("IdDocumento")) : 0;
    l.numero = qint32(platform::Val(rs.Text(QStringLiteral("Numero"))));
    l.invoiceNo = rs.Text(QStringLiteral("InvoiceNo")).trimmed();
    l.assinatura = rs.Text(QStringLiteral("Assinatura")).trimmed();
    l.emitido = rs.Text(QStringLiteral("DtEmitido"));
    l.total = rs.Text(QStringLiteral("ValorTotal"));
    l.gravado = rs.Text(QStringLiteral("DtGravar"));
    return l;
}

// The initialisers are positional: table, type, number, id, issue date, total and filter. The %1
// in the last two stands for the table prefix, such as "D." or nothing.
const Fonte& fonte(bool cc)
{
    static const Fonte documento{"Documento", "IdTipoDoc", "NumDocumento", "IdDocumento", "DataEmiDocumento", "%1TotDoc", "1 = 1"};
    // The total is the credit, unless that is 0 or equal to the debit: credit 30 and debit 0 give
    // 30, credit 0 and debit 50 give 50. The filter keeps only rows whose IdDocumento is 0.
    static const Fonte conta{"CCorrente", "IdTipoDocCC", "NumDocCC", "IdCC", "DatEmiDocCC",
                             "CASE WHEN ( %1ValorCreCC = 0 OR %1ValorCreCC = %1ValorDebCC ) THEN %1ValorDebCC ELSE %1ValorCreCC END",
                             "%1IdDocumento = 0"};
    return cc ? conta : documento;
}

QString filtroDe(const Fonte& f, const QString& d)
{
    const QString filtro = QString::fromLatin1(f.filtro);
    // QString::arg warns when the text has no marker to replace, as with "1 = 1", which is there
    // so that a query can put the filter after AND for either table.
    return filtro.contains(QStringLiteral("%1")) ? filtro.arg(d) : filtro;
}

QString colunas(const db::cls2004MotorSQL& m, bool cc, const QString& d)
{
    const Fonte& f = fonte(cc);
    return QStringLiteral("%1%3 AS IdDocumento, %1SAFT_TxtNo AS InvoiceNo, %1SAFT_Assinatura AS Assinatura, %1%4 AS DtEmitido, "
                          "%5 AS ValorTotal, %1%6 AS Numero, %2 AS DtGravar")
        .arg(d, m.TextoDataHoraT(d + QStringLiteral("InsertDate")), QLatin1String(f.id), QLatin1String(f.emitido),
             QString::fromLatin1(f.total).arg(d), QLatin1String(f.numero));
}

// Takes the numbers from desde on, desde included, in a map ordered by number. A gap in the series
// is simply a missing key.
std::map<qint32, Linha> linhasSerie(db::Connection& cn, bool cc, qint32 tipo, qint32 desde)
{
    const Fonte& f = fonte(cc);
    std::map<qint32, Linha> out;
    db::Recordset rs = cn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 >= ? AND %5 ORDER BY %4, %6")
                                    .arg(colunas(cn.motor(), cc), QLatin1String(f.tabela), QLatin1String(f.tipo), QLatin1String(f.numero),
                                         filtroDe(f, QString()), QLatin1String(f.id)),
                                {qlonglong(tipo), qlonglong(desde)});
    for (; !rs.Eof(); rs.MoveNext()) {
        Linha l = linhaDe(rs);
        // A number held twice: the signed one is the one that counts.
        auto it = out.find(l.numero);
        // Rows of one number come by ascending id, so the first signed one stays: ids 7 unsigned,
        // 9 signed and 12 signed leave 9. If none is signed, the lowest id stays.
        if (it == out.end() || (!it->second.assinada() && l.assinada())) out[l.numero] = l;
    }
    return out;
}

// Decodes the signature with the public key and compares the hash it carries with that of the
// text. erro is filled only for SemChave, so callers can tell a key that cannot be read from a bad
// signature.
Verificacao verifica(clsRSACrypto& rsa, const QString& texto, const QString& assinatura, QString& erro)
{
    const platform::ResultadoDe<QString> transportado = rsa.DescodificarAssinatura(assinatura);
    if (transportado) return *transportado == rsa.GeraSHA1(texto) ? Verificacao::Valida : Verificacao::Invalida;
    // A failed decoding may come from the signature or from the key. The key is tested apart, on a
    // new object, so that a damaged signature counts as Invalida and is not blamed on the key.
    clsRSACrypto prova = DefinicoesAssinatura::Assinante();
    if (const platform::Resultado r = prova.ValidarPublicKey(); !r) {
        erro = QStringLiteral("A chave pública deste posto (mykeyPU.pem) não se pode ler, e sem ela o documento anterior da série não se "
                              "verifica: ") + r.texto();
        return Verificacao::SemChave;
    }
    return Verificacao::Invalida;
}

QString motivoAssinatura(const QString& documento)
{
    return QStringLiteral("o documento %1 tem uma assinatura que não confere com a chave pública da empresa (não foi assinado pelo "
                          "programa, ou foi alterado depois).")
        .arg(documento);
}

QString motivoNumero(const QString& documento, qint64 numero, qint64 contador)
{
    return QStringLiteral("o documento %1 está assinado com o número %2, que o contador da série (em %3) não deu (não foi numerado pelo programa).")
        .arg(documento)
        .arg(numero)
        .arg(contador);
}

// daEmpresa tells whose record holds the numbers, the company's register or this sale point. Only
// in the second case does the text also offer a counter that went back as a cause.
QString motivoPerdidos(const QString& numeros, bool daEmpresa)
{
    return QStringLiteral("a base de dados já não tem %1, que %2 (foi reposta uma cópia mais antiga%3). Estes números não são emitidos outra vez "
                          "(este posto pára nela e pede que fique retida em todos os postos); guarde os talões impressos deles.")
        .arg(numeros,
             daEmpresa ? QStringLiteral("o registo dos números emitidos da empresa tem") : QStringLiteral("este posto emitiu e imprimiu"),
             daEmpresa ? QStringLiteral(" da base de dados") : QStringLiteral(", ou o contador da série recuou"));
}

QString motivoOutra(const QString& documento)
{
    return QStringLiteral("o documento %1 da base de dados tem outra assinatura que a do documento que este posto emitiu e imprimiu com esse "
                          "número (a base de dados foi reposta ou substituída). Este posto pára nela e pede que fique retida em todos os postos.")
        .arg(documento);
}

QString nomeSerie(const QString& invoiceNo, const QString& alternativa)
{
    // The last slash parts series and number: "FT A/12" gives "FT A". With no slash, or with
    // nothing before it, the alternative is returned.
    const int barra = invoiceNo.lastIndexOf(u'/');
    return barra > 0 ? invoiceNo.left(barra) : alternativa;
}

// The range leaves out de and includes ate: 10 and 12 give numbers 11 and 12. The inner joins drop
// a document whose session or till is not found, so callers must expect numbers without an entry.
QHash<qint32, QString> caixasDe(db::Connection& cn, bool cc, qint32 tipo, qint32 de, qint32 ate)
{
    const Fonte& f = fonte(cc);
    QHash<qint32, QString> out;
    db::Recordset rs = cn.Query(QStringLiteral("SELECT D.%1 AS Numero, C.CodContaB, C.DescContaB FROM %2 AS D INNER JOIN Sessao AS S ON S.IdSessao = D.IdSessao "
                                               "INNER JOIN Contabanco AS C ON C.IdContaB = S.IdCaixaSessao WHERE D.%3 = ? AND D.%1 > ? AND D.%1 <= ? AND %4")
                                    .arg(QLatin1String(f.numero), QLatin1String(f.tabela), QLatin1String(f.tipo), filtroDe(f, QStringLiteral("D."))),
                                {qlonglong(tipo), qlonglong(de), qlonglong(ate)});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString codigo = rs.Text(QStringLiteral("CodContaB")).trimmed(), nome = rs.Text(QStringLiteral("DescContaB")).trimmed();
        // The name is added only when it says more than the code: code 2 named Bar gives "caixa 2
        // «Bar»", code 2 named 2 gives "caixa 2".
        out.insert(qint32(rs.Long(QStringLiteral("Numero"))),
                   QStringLiteral("caixa %1").arg(codigo) + (nome.isEmpty() || nome == codigo ? QString() : QStringLiteral(" «%1»").arg(nome)));
    }
    return out;
}

} // namespace CadeiaSerie::interno

namespace CadeiaSerie {

using namespace interno;
using platform::Resultado;

// Signatures that fail do not make the result a failure: they are listed in falhas of a successful
// result. Only an unreadable key or a failed reading ends it without a Verificados.
platform::ResultadoDe<Verificados> verificaTudo(db::Connection& cn)
{
    Verificados v;
    QStringList& falhas = v.falhas;
    qint64& verificados = v.quantos;
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    for (const bool cc : {false, true}) {
        const Fonte& f = fonte(cc);
        // Along each series in order: a document's text takes the signature of the number before it.
        const QString sql = (QStringLiteral("SELECT D.%1 AS IdTipo, %2 FROM %3 AS D WHERE ") + db::sqlAssinado(cn, QStringLiteral("D"))
                             + QStringLiteral(" AND %4 ORDER BY D.%1, D.%5, D.%6"))
                                .arg(QLatin1String(f.tipo), colunas(cn.motor(), cc, QStringLiteral("D.")), QLatin1String(f.tabela),
                                     filtroDe(f, QStringLiteral("D.")), QLatin1String(f.numero), QLatin1String(f.id));
        // Kept outside the page callback so that the chain goes on across page boundaries, and
        // started anew for each table, since a type id of one says nothing of the other.
        qint64 tipoAnterior = -1;
        Linha anterior;
        QString erro;
        const bool lido = cn.LePaginas(sql, 500, 5000, [&](db::Recordset&& pagina) {
            for (; !pagina.Eof(); pagina.MoveNext()) {
                const qint64 tipo = pagina.Long(QStringLiteral("IdTipo"));
                const Linha l = linhaDe(pagina);
                // After number 12 of a type, 13 is checked with the signature of 12. The first row
                // of a type, or 14 straight after 12, is checked with an empty previous signature.
                const bool segue = tipo == tipoAnterior && anterior.numero == l.numero - 1;
                switch (verifica(rsa, l.texto(segue ? anterior.assinatura : QString()), l.assinatura, erro)) {
                case Verificacao::SemChave: return false;
                case Verificacao::Invalida: falhas << (l.invoiceNo.isEmpty() ? QString::number(l.numero) : l.invoiceNo); break;
                case Verificacao::Valida: break;
                }
                // Counts the rows checked, failed ones included.
                ++verificados;
                tipoAnterior = tipo;
                // Carried on even when the row failed, because the next text takes the stored
                // signature and not the verdict. If only the total of 12 was altered, 12 is listed
                // and 13 can still be valid.
                anterior = l;
            }
            return true;
        });
        // Tested before lido, so that a key that cannot be read is told as a refusal with its own
        // reason and not as a failed reading of the documents.
        if (!erro.isEmpty()) return Resultado::recusada(erro);
        if (!lido) return Resultado::falha(platform::Falha::Motor, QStringLiteral("Os documentos assinados não se leram: ") + cn.lastError());
    }
    return v;
}

} // namespace CadeiaSerie
