#pragma once
// What stored sales must look like, read back from the company's database with the engine's
// own client and the signatures checked with the openssl command on the sale point's public
// key: what several journeys check after selling.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace jornada {

// The text a document's signature covers: issue date, time filed, number, total, the
// previous document's signature.
inline QString textoAssinado(const Linha& d, const QString& anterior)
{
    QString inserido = d.texto(QStringLiteral("InsertDate")).left(19);
    inserido.replace(u' ', u'T');
    return QStringList{d.texto(QStringLiteral("DataEmiDocumento")).trimmed().left(10), inserido, d.texto(QStringLiteral("SAFT_TxtNo")).trimmed(),
                       QString::number(d.numero(QStringLiteral("TotDoc")), 'f', 2), anterior.trimmed()}
        .join(u';');
}

// Every document of every series: numbered 1..n without a gap or a double, billed, with lines
// adding up to its total, settled once in the current account and once in a till session,
// its signature verifying over the one before it. With a keep folder, each document's signed
// text and signature, the public key and the openssl command that checks them are left there.
// The number of documents.
inline int verificaSeries(Jornada& j, const QString& guardar = QString())
{
    const QList<Linha> docs = j.linhas(QStringLiteral(
        "SELECT IdDocumento, IdTipoDoc, NumDocumento, Facturado, TotDoc, DataEmiDocumento, InsertDate, SAFT_TxtNo, SAFT_Assinatura, "
        "(SELECT COUNT(*) FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento) AS Linhas, "
        "(SELECT SUM(LiquidoLinhaDoc + TotIvaLinhaDoc) FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento) AS SomaLinhas, "
        "(SELECT COUNT(*) FROM CCorrente C WHERE C.IdDocumento = D.IdDocumento AND C.SituacaoCC = 2 AND C.ValorDebCC = D.TotDoc) AS Entradas, "
        "(SELECT COUNT(*) FROM MovimentoContaB T INNER JOIN CCorrente C ON T.IdMovCC = C.IdCC "
        "WHERE C.IdDocumento = D.IdDocumento AND T.DebMovConta = D.TotDoc AND T.IdSessao > 0) AS Movimentos "
        "FROM Documento D WHERE D.IdTipoDoc <> (SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'ENC') ORDER BY IdTipoDoc, NumDocumento"));
    // The signatures by series and number: the one before each document's.
    QHash<QString, QString> assinaturas;
    const auto chave = [](const Linha& d, long long numero) { return d.texto(QStringLiteral("IdTipoDoc")) + u'/' + QString::number(numero); };
    for (const Linha& d : docs)
        assinaturas.insert(chave(d, d.valor(QStringLiteral("NumDocumento")).toLongLong()), d.texto(QStringLiteral("SAFT_Assinatura")));
    QString tipo;
    long long esperado = 0;
    for (const Linha& d : docs) {
        if (d.texto(QStringLiteral("IdTipoDoc")) != tipo) {
            tipo = d.texto(QStringLiteral("IdTipoDoc"));
            esperado = 0;
        }
        SCOPED_TRACE(("document " + d.texto(QStringLiteral("SAFT_TxtNo"))).toStdString());
        EXPECT_EQ(d.valor(QStringLiteral("NumDocumento")).toLongLong(), ++esperado) << "a number missing or twice";
        EXPECT_EQ(d.valor(QStringLiteral("Facturado")).toInt(), 1);
        EXPECT_GT(d.valor(QStringLiteral("Linhas")).toInt(), 0);
        EXPECT_NEAR(d.numero(QStringLiteral("SomaLinhas")), d.numero(QStringLiteral("TotDoc")), 0.0201);
        EXPECT_EQ(d.valor(QStringLiteral("Entradas")).toInt(), 1);
        EXPECT_EQ(d.valor(QStringLiteral("Movimentos")).toInt(), 1);
        const QString assinatura = d.texto(QStringLiteral("SAFT_Assinatura"));
        EXPECT_FALSE(assinatura.isEmpty());
        const QString texto = textoAssinado(d, assinaturas.value(chave(d, d.valor(QStringLiteral("NumDocumento")).toLongLong() - 1)));
        const QString falha = j.verificaAssinatura(texto, assinatura);
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString() << " over " << texto.toStdString();
        const QString id = d.texto(QStringLiteral("IdDocumento"));
        guarda(guardar, QStringLiteral("documento-%1.txt").arg(id), texto.toUtf8());
        guarda(guardar, QStringLiteral("documento-%1.sig").arg(id), QByteArray::fromBase64(assinatura.toLatin1()));
    }
    guarda(guardar, QStringLiteral("mykeyPU.pem"), j.ficheiro(QStringLiteral("mykeyPU.pem")));
    guarda(guardar, QStringLiteral("LEIA.txt"),
           "Verificar a assinatura de um documento:\n"
           "  openssl dgst -sha1 -verify mykeyPU.pem -signature documento-<id>.sig documento-<id>.txt\n");
    return int(docs.size());
}

// Every closed till session holds its own sales: its takings are the opening and the
// documents its till movements belong to, its closing the takings less what it paid out.
// The number of closed sessions.
inline int verificaFechos(Jornada& j)
{
    const QList<Linha> sessoes = j.linhas(QStringLiteral(
        "SELECT S.IdSessao, S.AberturaSessao, S.DebitoSessao, S.CreditoSessao, S.FechoSessao, "
        "(SELECT SUM(D.TotDoc) FROM Documento D INNER JOIN CCorrente C ON C.IdDocumento = D.IdDocumento "
        "INNER JOIN MovimentoContaB T ON T.IdMovCC = C.IdCC WHERE T.IdSessao = S.IdSessao) AS Vendas "
        "FROM Sessao S WHERE S.StatusSessao = 1"));
    for (const Linha& s : sessoes) {
        SCOPED_TRACE(("session " + s.texto(QStringLiteral("IdSessao"))).toStdString());
        EXPECT_NEAR(s.numero(QStringLiteral("DebitoSessao")), s.numero(QStringLiteral("AberturaSessao")) + s.numero(QStringLiteral("Vendas")), 0.001);
        EXPECT_NEAR(s.numero(QStringLiteral("FechoSessao")), s.numero(QStringLiteral("DebitoSessao")) - s.numero(QStringLiteral("CreditoSessao")), 0.001);
    }
    return int(sessoes.size());
}

// The stock of a product, as its card keeps it.
inline double stock(Jornada& j, const QString& ref)
{
    return j.valor(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE RefProduto = '%1'").arg(ref)).toDouble();
}

// Of the documents checked by umOriginalCada: those on more than one original ticket, those on none.
struct Originais {
    int duplicados = 0, semOriginal = 0;
};

// Each document once on the tickets of the sale points, that one ticket its original.
inline Originais umOriginalCada(const std::vector<Jornada*>& postos, const QList<Linha>& docs)
{
    static const QRegularExpression numero(QStringLiteral("FS [A-Z]+/\\d+(?![0-9])"));
    QHash<QString, int> taloes, originais;
    for (Jornada* p : postos)
        for (const QString& f : p->ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn"))) {
            const QByteArray t = p->ficheiro(QStringLiteral("impressoes/talao/") + f);
            const QString n = numero.match(QString::fromLatin1(t)).captured(0);
            if (n.isEmpty()) continue;
            ++taloes[n];
            if (t.contains("Original")) ++originais[n];
        }
    for (const Linha& d : docs) {
        const QString n = d.texto(QStringLiteral("SAFT_TxtNo")).trimmed();
        EXPECT_EQ(taloes.value(n), 1) << n.toStdString() << " printed on " << taloes.value(n) << " tickets";
        EXPECT_EQ(originais.value(n), 1) << n.toStdString() << " on " << originais.value(n) << " original tickets";
    }
    EXPECT_EQ(taloes.size(), docs.size()) << "a ticket of a sale not stored";
    Originais o;
    o.duplicados = int(std::count_if(originais.cbegin(), originais.cend(), [](int v) { return v > 1; }));
    for (const Linha& d : docs) o.semOriginal += originais.value(d.texto(QStringLiteral("SAFT_TxtNo")).trimmed()) == 0;
    return o;
}

} // namespace jornada
