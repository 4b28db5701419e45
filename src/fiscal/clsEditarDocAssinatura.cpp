// Signature chains of sales, self-billing and current-account documents, and ATCUD.
#include "db/DocumentosAssinados.h"
#include "db/Lote.h"
#include "db/RotinasSQL.h"
#include "fiscal/CadeiaSerie.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/ConfereDocumento.h"
#include "documents/EscritaDocumento.h"
#include "fiscal/EditarDocSQL.h"
#include "fiscal/OrdemHoras.h"
#include "fiscal/PortaFiscal.h"
#include "documents/ParametrosEmpresa.h"
#include "documents/clsCertificarDoc.h"

#include <functional>

using DV2004RotinasBase::SQLTexto;
using EditarDocSQL::abre;
using platform::Resultado;
using EditarDocSQL::executa;

namespace {

const QString kAssinAnteriorAberto = QStringLiteral("Documento anterior está em aberto.");
const QString kAssinSemCodigoAT = QStringLiteral("Série sem código de validação da AT...");

// A text bound as its SQL literal stores it (apostrophes turned as the literal turns them).
QString textoLigado(const QString& s)
{
    const QString q = SQLTexto(s);
    return q.mid(1, q.size() - 2);
}

// The rows of the document being signed and of its predecessor, highest number first, with
// the columns InvoiceNo (optional), Assinatura, Estado, DtEmitido, ValorTotal, Numero, DtGravar.
struct assinLeituraCadeia {
    qint32 numero;          // the number the current row carries
    int estadoAberto;       // Estado of a previous document still open
    QString chaveSerie;     // compared with the previous InvoiceNo's series; empty: not compared
    QString anteriorFalta = {}; // refusal when the previous row read is not n - 1 (empty: not checked)
};

// What the signed text was built from, as read: the statement that stores the signature
// holds the stored rows to it.
struct assinFiguras {
    QString emitido, gravado, anterior;
    Currency total;
};

// Builds the signed text from the rows, or refuses it with the reason. The current row must
// be among them (else naoEncontrado): a text without its issue date, saving time and total is
// never signed.
platform::ResultadoDe<QString> assinTextoAssinatura(db::Connection& cn, const db::Recordset& rs, const assinLeituraCadeia& c, const QString& assinNumeroSaft,
                                                    const QString& naoEncontrado, assinFiguras* figuras = nullptr)
{
    const platform::ResultadoDe<fiscal::Cadeia> cadeia = fiscal::leCadeia(rs, c.numero);
    if (!cadeia) return Resultado::recusada(naoEncontrado);
    const fiscal::Elo& d = cadeia->documento;
    QString anterior;
    if (const std::optional<fiscal::Elo>& a = cadeia->anterior) {
        if (!c.anteriorFalta.isEmpty() && a->numero != c.numero - 1) return Resultado::recusada(c.anteriorFalta);
        if (a->estado == c.estadoAberto) return Resultado::recusada(kAssinAnteriorAberto);
        anterior = a->assinatura;
        if (const QString recua = fiscal::horaRecua(cn, d, *a); !recua.isEmpty()) return Resultado::recusada(recua);
        if (!c.chaveSerie.isEmpty()) {
            const int barra = a->numeroSaft.indexOf(u'/');
            if (barra < 0) return Resultado::recusada(QStringLiteral("Não foi detectado o caracter «/» no InvoiceNo do documento anterior."));
            if (a->numeroSaft.left(barra) != c.chaveSerie)
                return Resultado::recusada(QStringLiteral("Ultimo documento(") + a->numeroSaft.left(barra) + QStringLiteral(") e novo documento (")
                                           + c.chaveSerie + QStringLiteral(") têm séries diferentes!"));
        }
    }
    if (figuras) *figuras = {d.emitido, d.gravado, anterior, d.valor};
    return clsCertificarDoc::TextoAssinatura(d.emitido, d.gravado, assinNumeroSaft, d.total, anterior);
}

// ATCUD of a signing series (none before 2023 without a validation code): from 2023 a series
// without validation code is refused.
platform::ResultadoDe<QString> assinAtcudAssinado(const Cls2004Numeracao& t, qint32 numero, const QDate& data)
{
    const QString codigo = t.CodValidacaoAT().trimmed();
    if (codigo.isEmpty()) {
        if (data.year() >= 2023) return Resultado::recusada(kAssinSemCodigoAT);
        return QString();
    }
    return codigo + u'-' + QString::number(numero);
}

QString assinNumeroSaft(const Cls2004Numeracao& t, qint32 numero)
{
    return t.SAFTSigla() + u' ' + t.SAFTSerie() + u'/' + QString::number(numero);
}

// For the WHERE of the signature's update of Documento: the row is still the one signed (its
// type, number, issue date, saving time and total as read) and the series' previous document
// still carries the signature chained (none, where none was). Its values go to v.
QString assinaSoSobre(const db::cls2004MotorSQL& m, qint64 tipo, qint32 numero, const assinFiguras& f, QVariantList& v)
{
    // Text compared byte for byte (the engines' text columns fold case and accents).
    const auto exacto = [&](const QString& e) { return m.isSQLite() ? e + QStringLiteral(" COLLATE BINARY") : QStringLiteral("CAST(%1 AS TEXT)").arg(e); };
    // The row is the one its key finds; its type and number are checked on it, not looked up:
    // on a company's new tables an index of the type ties with the key's in the plan the server
    // keeps, and that plan reads every document of the series at every sale.
    QString sql = QStringLiteral("IdTipoDoc + 0 = ? AND NumDocumento + 0 = ? AND ") + exacto(QStringLiteral("COALESCE(DataEmiDocumento, '')"))
                + QStringLiteral(" = COALESCE(?, '') AND ") + exacto(QStringLiteral("COALESCE(%1, '')").arg(m.TextoDataHoraT(QStringLiteral("InsertDate"))))
                + QStringLiteral(" = COALESCE(?, '') AND COALESCE(TotDoc, 0) = ? AND ");
    v << qlonglong(tipo) << qlonglong(numero) << f.emitido << f.gravado << QVariant::fromValue(f.total);
    // The previous document's signature as it was chained: none, where the series has no
    // signed previous document; else that one. A text for each case, chosen here: in one text
    // the case was a value's, and once the server had the table's statistics it planned the
    // statement anew at every sale (a plan made with the value drops the other case).
    // The previous one is the first found going down the series' index from this number (an
    // equality with the highest lower number ties with the index of the type on new tables).
    const QString anterior = QStringLiteral("(SELECT 1 FROM (SELECT P.SAFT_Assinatura FROM Documento AS P WHERE P.IdTipoDoc = ? AND P.NumDocumento < ? "
                                            "ORDER BY P.NumDocumento DESC LIMIT 1) AS P WHERE ");
    const QString mesma = QStringLiteral("EXISTS ") + anterior + exacto(QStringLiteral("trim(COALESCE(P.SAFT_Assinatura, ''))")) + QStringLiteral(" = COALESCE(?, ''))");
    if (f.anterior.isEmpty()) {
        const db::Engine motor = m.isSQLite() ? db::Engine::SQLite : db::Engine::PostgreSQL;
        sql += QStringLiteral("(NOT EXISTS ") + anterior + db::sqlAssinado(motor, QStringLiteral("P")) + QStringLiteral(") OR ") + mesma + u')';
        v << qlonglong(tipo) << qlonglong(numero);
    } else {
        sql += mesma;
    }
    v << qlonglong(tipo) << qlonglong(numero) << f.anterior;
    return sql;
}

// The guard of signed documents found not whole at start: nothing is signed until it is.
Resultado assinSuspensa(const db::Connection& cn)
{
    const QString suspensa = db::assinaturaSuspensa(cn);
    return suspensa.isEmpty() ? Resultado::feito() : Resultado::recusada(suspensa);
}

// One step of a chain: the text from the rows, its signature, and the statement that stores
// it (given the signature), which must hit exactly one row. The signature made is answered.
platform::ResultadoDe<QString> assinAssinaCadeia(db::Connection& cn, clsRSACrypto& rsa, const db::Recordset& rs, const assinLeituraCadeia& c, const QString& numero,
                                                 const QString& naoEncontrado, const std::function<long long(const QString&)>& grava,
                                                 const QString& falhaGravar, assinFiguras* figuras = nullptr)
{
    const platform::ResultadoDe<QString> texto = assinTextoAssinatura(cn, rs, c, numero, naoEncontrado, figuras);
    if (!texto) return texto;
    const platform::ResultadoDe<QString> assinatura = rsa.AssinaturaRSA(*texto);
    if (!assinatura) return assinatura;
    if (grava(*assinatura) != 1) return Resultado::recusada(falhaGravar);
    return assinatura;
}

} // namespace

// ---------------------------------------------------------------- sales documents

Resultado clsEditarDoc::AssinarDocumentoFT(qint32 Numero, qint32 DocID, const QDate& DTEmiDoc, const Lidos* lidos)
{
    emitido_.reset();
    return protegido(QStringLiteral("ASSINAR :"), [&]() -> Resultado {
        Cls2004Numeracao& t = *docEmUso_;
        // Whatever wrote it, a document whose lines, VAT summary and totals disagree, rate by
        // rate, is never signed: checked here on the rows the writer bound (the signature's
        // statement then holds the stored rows to them), else on the rows read.
        // (A document in another currency is checked on its stored rows, where its currency is looked up.)
        const bool escritos = lidos && lidos->cabecalho && lidos->linhas && lidos->cabecalho->MoedaDocumento + 1 == ParametrosEmpresa::MoedaBase();
        const QString desacerto = escritos ? documento::desacerto(*lidos->cabecalho, *lidos->linhas) : documento::desacerto(cn(), DocID);
        Lidos usados;
        if (lidos) {
            usados.cadeia = lidos->cadeia;
            usados.lote = lidos->lote;
            usados.comCommit = lidos->comCommit;
        }
        if (escritos) {
            usados.cabecalho = lidos->cabecalho;
            usados.linhas = lidos->linhas;
        }
        if (!desacerto.isEmpty()) return Resultado::recusada(desacerto);
        // The activity code before the signature: a signed row no longer changes.
        if (t.UsaOutroCAE()) {
            const QString sql = QStringLiteral("UPDATE Documento SET CAEDocumento = %2 WHERE IdDocumento = %1").arg(DocID).arg(SQLTexto(t.CAE()));
            if (executa(cn(), sql) != 1) return Resultado::recusada(QStringLiteral("REGISTO CAE: Documento não encontrado..."));
        }
        if (ParametrosEmpresa::LicencaPais() == u"PT") {
            if (t.SAFTAssinar(DTEmiDoc)) {
                const platform::ResultadoDe<QString> atcud = assinAtcudAssinado(t, Numero, DTEmiDoc);
                if (!atcud) return atcud.resultado();
                // One probe for the VAT rates, the exemption codes and the discounts; only
                // when it meets a line are they asked one by one, for their own message.
                // Every line the checks can meet is of this document: its index finds them.
                // SQLite would index the rates anew at every sale for the join of
                // linhasTaxaInvalida: there the probe is a read, a rate refused as that join
                // refuses it (null, -1 or not in the table) against a list built once. On
                // PostgreSQL a read of the joins, riding with the update (a no-op update of the
                // lines made the server ready their every index for writing at each sale).
                const bool sqlite = cn().motor().isSQLite();
                static const QString sondaLista =
                    QStringLiteral("SELECT 1 FROM LinhaDocumento WHERE IdDocumento = ? AND ((IdProduto > 0 AND (IvaLinhaDoc IS NULL OR IvaLinhaDoc "
                                   "NOT IN (SELECT I.PercTipoIva FROM TipoIva AS I WHERE I.PercTipoIva IS NOT NULL AND I.PercTipoIva <> -1))) "
                                   "OR IdLinhaDoc IN ( %1 ) OR %2 OR %3)")
                        .arg(EditarDocSQL::linhasSemIsencao(), EditarDocSQL::descontosInvalidos(), EditarDocSQL::semProdutoSemIsencao());
                static const QString sondaJuncao = QStringLiteral("SELECT 1 FROM LinhaDocumento WHERE IdDocumento = ? AND "
                                                                  "(IdLinhaDoc IN ( %1 ) OR IdLinhaDoc IN ( %2 ) OR %3 OR %4)")
                                                       .arg(EditarDocSQL::linhasTaxaInvalida(), EditarDocSQL::linhasSemIsencao(),
                                                            EditarDocSQL::descontosInvalidos(), EditarDocSQL::semProdutoSemIsencao());
                const QString& sonda = sqlite ? sondaLista : sondaJuncao;
                QVariantList vSonda{qlonglong(DocID), qlonglong(DocID)};
                if (!sqlite) vSonda << qlonglong(DocID);
                // Where the dialect allows it the probe rides on the signature's update (one round trip; the
                // update touches no line and no column the probe reads), unless the
                // self-billing signature comes between them.
                const bool junta = cn().motor().EscritasNumaInstrucao() && !t.NumeraEntidade();
                long long sondadas = -1;
                // What the lines' probe answered decides the rest: the checks one by one, for
                // their message, only when it met a line.
                const auto linhas = [this, DocID, junta, sqlite, sonda, vSonda](long long sondadas) -> Resultado {
                    const bool validas = junta ? sondadas == 0 : !cn().Existe(sonda, vSonda);
                    if (validas) return {};
                    if (Resultado r = ValidarCodidosIIvaLinhasFT(DocID); !r) return r;
                    return descontosValidos(DocID);
                };
                // Joining the sale's last writes, the signature's answer and what follows it are
                // heard when that batch has run.
                const bool lote = junta && usados.lote;
                if (Resultado r = junta ? GerarAssinatura(Numero, DocID, *atcud, sonda, vSonda, sondadas, &usados, linhas)
                                        : GerarAssinatura(Numero, DocID, *atcud, QString(), {}, sondadas, &usados);
                    !r)
                    return r;
                if (t.NumeraEntidade())
                    if (Resultado r = GerarAssinatura_AutoFT(Numero, DocID); !r) return r;
                if (lote) return {};
                return linhas(sondadas);
            }
            if (!t.SAFTSigla().isEmpty()) {
                const QString sql = QStringLiteral("UPDATE Documento SET SAFT_TxtNo = %2 WHERE IdDocumento = %1 AND DataEmiDocumento = %3")
                                        .arg(DocID).arg(SQLTexto(assinNumeroSaft(t, Numero)), DV2004RotinasBase::SQLData(DTEmiDoc));
                if (executa(cn(), sql) != 1) return Resultado::recusada(QStringLiteral("ASSINAR: Documento não existe."));
            }
        }
        return descontosValidos(DocID);
    });
}

Resultado clsEditarDoc::descontosValidos(qint32 DocID)
{
    const QString sql = QStringLiteral("UPDATE LinhaDocumento SET Registo = Registo WHERE IdDocumento = ? AND ") + EditarDocSQL::descontosInvalidos();
    if (executa(cn(), sql, {qlonglong(DocID)}) == 0) return {};
    return Resultado::recusada(QStringLiteral("Descontos inválidos... verifique a situação."));
}

Resultado clsEditarDoc::GerarAssinatura(qint32 Numero, qint32 DocID, const QString& sATCUD)
{
    long long sondadas = 0;
    return GerarAssinatura(Numero, DocID, sATCUD, QString(), {}, sondadas);
}

QString clsEditarDoc::ColunasCadeiaFT(const db::cls2004MotorSQL& m)
{
    return m.ColunaFixa(QStringLiteral("SAFT_TxtNo"), 2, QStringLiteral("InvoiceNo")) + QStringLiteral(", ")
           + m.ColunaFixa(QStringLiteral("SAFT_Assinatura"), 2, QStringLiteral("Assinatura")) + QStringLiteral(", ")
           + m.ColunaFixa(QStringLiteral("Facturado"), 4, QStringLiteral("Estado")) + QStringLiteral(", ")
           + m.ColunaFixa(QStringLiteral("DataEmiDocumento"), 2, QStringLiteral("DtEmitido")) + QStringLiteral(", ")
           + m.ColunaFixa(QStringLiteral("TotDoc"), 1, QStringLiteral("ValorTotal")) + QStringLiteral(", ")
           + m.ColunaFixa(QStringLiteral("NumDocumento"), 3, QStringLiteral("Numero")) + QStringLiteral(", ")
           + m.ColunaFixa(m.TextoDataHoraT(QStringLiteral("InsertDate")), 2, QStringLiteral("DtGravar"));
}

Resultado clsEditarDoc::GerarAssinatura(qint32 Numero, qint32 DocID, const QString& sATCUD, const QString& sonda, const QVariantList& vSonda,
                                        long long& sondadas, const Lidos* lidos, const std::function<Resultado(long long)>& aposGravar)
{
    emitido_.reset();
    return protegido(QStringLiteral("GERAR ASSINATURA:"), [&]() -> Resultado {
        if (Resultado r = assinSuspensa(cn()); !r) return r;
        Cls2004Numeracao& t = *docEmUso_;
        const QString invoiceNo = assinNumeroSaft(t, Numero);
        const QString chaveSerie = t.SAFTSigla() + u' ' + t.SAFTSerie();
        // Each column of a fixed type: kept prepared on PostgreSQL (every sale reads it).
        const db::cls2004MotorSQL& m = cn().motor();
        const QString sql = QStringLiteral("SELECT ") + ColunasCadeiaFT(m)
                          + QStringLiteral(" FROM Documento WHERE IdTipoDoc = ? AND ( NumDocumento = ? OR NumDocumento = "
                                           "( SELECT MAX(NumDocumento) FROM Documento WHERE IdTipoDoc = ? AND NumDocumento < ? ) ) "
                                           "ORDER BY NumDocumento DESC");
        // The previous document is n - 1. The highest lower number is read with it: a chain
        // whose n - 1 is missing behind earlier documents is refused, not started again; a
        // type whose first document carries a later number starts its chain there.
        const QVariantList chave{qlonglong(t.IdTipoDoc()), qlonglong(Numero), qlonglong(t.IdTipoDoc()), qlonglong(Numero)};
        const QString anteriorFalta = QStringLiteral("Documento anterior (") + t.CODIGO() + QStringLiteral(" N. ")
                                    + QString::number(qlonglong(Numero) - 1) + QStringLiteral(") não foi encontrado.");
        const QString naoEncontrado = QStringLiteral("Documento a assinar (") + t.CODIGO() + QStringLiteral(" N. ")
                                    + QString::number(Numero) + QStringLiteral(") não foi encontrado.");
        const QString versao = QString::number(rsa_.Versao());
        const db::Recordset* cadeia = lidos && lidos->cadeia ? &*lidos->cadeia : nullptr;
        db::Lote* lote = lidos ? lidos->lote : nullptr;
        assinFiguras figuras;
        // The rows the numbering's statement read already are the same rows: the series' counter
        // has been held since. Whoever read them, the signature is stored only on the row they
        // showed, with the previous signature they showed.
        db::Recordset lidas = cadeia ? *cadeia : cn().QueryFixa(sql, chave);
        // The series confirmed before anything is chained onto it (its previous document, what
        // this sale point issued).
        const CadeiaSerie::Serie serie{t.IdTipoDoc(), t.CODIGO(), chaveSerie};
        if (Resultado r = CadeiaSerie::confereAntes(cn(), rsa_, serie, Numero, DocID, lidas); !r) return r;
        // Saved a moment before its predecessor, it takes its time; further behind, refused.
        const platform::ResultadoDe<bool> acertada = fiscal::acertaHora(cn(), lidas, t.IdTipoDoc(), Numero, DocID, false);
        if (!acertada) return acertada.resultado();
        if (*acertada) lidas = cn().QueryFixa(sql, chave);
        const platform::ResultadoDe<QString> assinada = assinAssinaCadeia(cn(), rsa_, lidas, {Numero, 0, chaveSerie, anteriorFalta}, invoiceNo, naoEncontrado,
                            [&](const QString& assinatura) -> long long {
                                // Bound (every sale signs), each text as its literal would store it.
                                QVariantList v{textoLigado(invoiceNo), textoLigado(assinatura), textoLigado(versao), textoLigado(sATCUD),
                                               qlonglong(DocID)};
                                QString sql = QStringLiteral("UPDATE Documento SET SAFT_TxtNo = ?, SAFT_Assinatura = ?, SAFT_VersaoRSA = ?, "
                                                             "ATCUD = ? WHERE IdDocumento = ? AND ");
                                // The conditions' values follow their text: appended one after the other.
                                sql += assinaSoSobre(m, t.IdTipoDoc(), Numero, figuras, v);
                                if (lidos && lidos->cabecalho && lidos->linhas)
                                    sql += QStringLiteral(" AND ") + documento::guardadoComo(*lidos->cabecalho, *lidos->linhas, DocID, v);
                                if (sonda.isEmpty()) return executa(cn(), sql, v);
                                const QString comSonda = QStringLiteral("WITH l AS (") + sonda + QStringLiteral(") ") + sql
                                                       + QStringLiteral(" RETURNING (SELECT COUNT(*) FROM l) AS Sondadas");
                                // With the commit: the lines' probe and the update's count checked by
                                // the statement itself, its failure the commit's.
                                if (lote && lidos && lidos->comCommit
                                    && cn().juntaAntesDoCommit(
                                        {QStringLiteral("WITH l AS (") + sonda + QStringLiteral("), u AS (") + sql
                                             + QStringLiteral(" RETURNING 1) SELECT CAST(CASE WHEN (SELECT COUNT(*) FROM u) = 1 AND NOT EXISTS "
                                                              "(SELECT 1 FROM l) THEN '1' ELSE '")
                                             + AssinaturaRecusadaNoCommit()
                                             + QStringLiteral("' || CAST((SELECT COUNT(*) FROM u) AS TEXT) END AS INTEGER) AS Assinado"),
                                         vSonda + v, nullptr, true}))
                                    return 1;
                                if (lote) {
                                    lote->junta(
                                        comSonda, vSonda + v,
                                        [this, aposGravar](long long n, const db::Recordset& rs) {
                                            if (n != 1) return QStringLiteral("Falhar ao registar a assinatura do documento.");
                                            const long long sondadas = rs.Long(QStringLiteral("Sondadas"));
                                            const Resultado r = protegido(QStringLiteral("ASSINAR :"), [&] { return aposGravar ? aposGravar(sondadas) : Resultado(); });
                                            if (r || r.tipo() == platform::Falha::Recusada) return r.texto();
                                            // The batch hears a refusal in its answer; the engine's failure goes
                                            // up as the engine's, with its kind, to whoever sent the batch.
                                            throw db::DbError(-1, r.paraRegisto(), QString(), r);
                                        },
                                        [](const db::DbError& e) { return QStringLiteral("GERAR ASSINATURA:") + e.description(); },
                                        true, true);
                                    return 1;
                                }
                                // A count and no column of a table: kept prepared.
                                const db::Recordset rs = cn().QueryFixa(comSonda, vSonda + v);
                                if (!rs.Eof()) sondadas = rs.Long(QStringLiteral("Sondadas"));
                                return rs.RecordCount();
                            },
                            QStringLiteral("Falhar ao registar a assinatura do documento."), &figuras);
        if (!assinada) return assinada.resultado();
        emitido_ = CadeiaSerie::emitido(cn(), serie, Numero, DocID, lidas, *assinada);
        return {};
    });
}

// ---------------------------------------------------------------- self-billing chain

Resultado clsEditarDoc::GerarAssinatura_AutoFT(qint32 Numero, qint32 DocID)
{
    return protegido(QStringLiteral("GERAR ASSINATURA (AUTO-FATURAÇÃO):"), [&]() -> Resultado {
        if (Resultado r = assinSuspensa(cn()); !r) return r;
        Cls2004Numeracao& t = *docEmUso_;
        if (executa(cn(), QStringLiteral("UPDATE DocumentoAFT SET Registo = Registo WHERE IdDocumento = %1").arg(DocID)) == 0)
            executa(cn(), QStringLiteral("INSERT INTO DocumentoAFT ( IdDocumento, IdEntidade, NumDocumento, Registo ) "
                                         "SELECT IdDocumento, IdEntidade, NumSeqEntidadeDoc, Registo FROM Documento WHERE IdDocumento = %1")
                              .arg(DocID));
        const qint32 a = t.NumeroGeradoEntidade();
        NumeroAutoFT = a;
        const QString invoiceNo = assinNumeroSaft(t, a);
        const QString sql = QStringLiteral(
            "SELECT F.SAFT_AFT_Ass AS Assinatura, D.Facturado AS Estado, D.DataEmiDocumento AS DtEmitido, D.TotDoc AS ValorTotal, "
            "D.NumSeqEntidadeDoc AS Numero, %1 AS DtGravar FROM Documento AS D "
            "LEFT JOIN DocumentoAFT AS F ON D.IdDocumento = F.IdDocumento "
            "WHERE D.IdTipoDoc = %2 AND D.NumSeqEntidadeDoc IN ( %3, %4 ) AND D.IdEntidade = %5 ORDER BY D.NumSeqEntidadeDoc DESC")
                                .arg(cn().motor().TextoDataHoraT(QStringLiteral("D.InsertDate")))
                                .arg(t.IdTipoDoc()).arg(a).arg(qint64(a) - 1).arg(t.EntidadeID());
        // A document without its per-entity number (the numbering gave none) is never found.
        const QString naoEncontrado = QStringLiteral("Documento a assinar (") + t.CODIGO() + QStringLiteral(" N. ") + QString::number(Numero)
                                    + QStringLiteral(") não foi encontrado.");
        if (a <= 0) return Resultado::recusada(naoEncontrado);
        const QString versao = QString::number(rsa_.Versao());
        return assinAssinaCadeia(cn(), rsa_, abre(cn(), sql), {a, 0, QString()}, invoiceNo, naoEncontrado,
                            [&](const QString& s) {
                                const QString assinatura = SQLTexto(s);
                                return executa(cn(), QStringLiteral("UPDATE DocumentoAFT SET SAFT_AFT_TxtNo = ") + SQLTexto(invoiceNo) + QStringLiteral(", SAFT_AFT_Ass = ")
                                     + assinatura + QStringLiteral(", SAFT_AFT_VRSA = ") + SQLTexto(versao) + QStringLiteral(" WHERE IdDocumento = ")
                                     + QString::number(DocID));
                            },
                            QStringLiteral("Falhar ao registar a assinatura do documento de auto-faturação."))
            .resultado();
    });
}

// ---------------------------------------------------------------- current-account documents

Resultado clsEditarDoc::AssinarDocumentoCC(qint32 Numero, qint32 DocID, const QDate& DTEmiDoc)
{
    emitido_.reset();
    return protegido(QStringLiteral("ASSINAR C.C.:"), [&]() -> Resultado {
        Cls2004Numeracao& t = *docEmUso_;
        const QString desacerto = documento::desacertoCC(cn(), DocID);
        if (!desacerto.isEmpty()) return Resultado::recusada(desacerto);
        if (ParametrosEmpresa::LicencaPais() != u"PT") return {};
        if (!t.SAFTAssinar(DTEmiDoc)) {
            if (t.SAFTSigla().isEmpty()) return {};
            const QString codigo = t.CodValidacaoAT().trimmed();
            const QString atcud = t.SAFTSigla() == u"RG" && !codigo.isEmpty() ? codigo + u'-' + QString::number(Numero) : QString();
            const QString sql = QStringLiteral("UPDATE CCorrente SET SAFT_TxtNo = %2, ATCUD = %3 WHERE IdCC = %1")
                                    .arg(DocID).arg(SQLTexto(assinNumeroSaft(t, Numero)), SQLTexto(atcud));
            if (executa(cn(), sql) != 1) return Resultado::recusada(QStringLiteral("ASSINAR (CC): Documento não existe."));
            return {};
        }
        const platform::ResultadoDe<QString> atcud = assinAtcudAssinado(t, Numero, DTEmiDoc);
        if (!atcud) return atcud.resultado();
        if (Resultado r = GerarAssinaturaCC(Numero, DocID, *atcud); !r) return r;
        return ValidarCodidosIIvaLinhasCC(DocID);
    });
}

Resultado clsEditarDoc::GerarAssinaturaCC(qint32 Numero, qint32 DocID, const QString& sATCUD)
{
    emitido_.reset();
    return protegido(QStringLiteral("GERAR ASSINATURA (CC):"), [&]() -> Resultado {
        if (Resultado r = assinSuspensa(cn()); !r) return r;
        Cls2004Numeracao& t = *docEmUso_;
        const QString invoiceNo = assinNumeroSaft(t, Numero);
        const QString chaveSerie = t.SAFTSigla() + u' ' + t.SAFTSerie();
        const QString sql = QStringLiteral(
            "SELECT SAFT_TxtNo AS InvoiceNo, SAFT_Assinatura AS Assinatura, SituacaoCC AS Estado, DatEmiDocCC AS DtEmitido, "
            "CASE WHEN ( ValorCreCC = 0 OR ValorCreCC = ValorDebCC ) THEN ValorDebCC ELSE ValorCreCC END AS ValorTotal, "
            "NumDocCC AS Numero, %1 AS DtGravar FROM CCorrente "
            "WHERE IdTipoDocCC = %2 AND NumDocCC IN ( %3, %4 ) AND IdDocumento = 0 ORDER BY NumDocCC DESC")
                                .arg(cn().motor().TextoDataHoraT(QStringLiteral("InsertDate")))
                                .arg(t.IdTipoDoc()).arg(Numero).arg(qint64(Numero) - 1);
        const QString naoEncontrado = QStringLiteral("Documento a assinar (CC) (") + t.CODIGO() + QStringLiteral(" N. ")
                                    + QString::number(Numero) + QStringLiteral(") não foi encontrado.");
        const QString versao = QString::number(rsa_.Versao());
        db::Recordset lidas = abre(cn(), sql);
        const CadeiaSerie::Serie serie{t.IdTipoDoc(), t.CODIGO(), chaveSerie, true};
        if (Resultado r = CadeiaSerie::confereAntes(cn(), rsa_, serie, Numero, DocID, lidas); !r) return r;
        const platform::ResultadoDe<bool> acertada = fiscal::acertaHora(cn(), lidas, t.IdTipoDoc(), Numero, DocID, true);
        if (!acertada) return acertada.resultado();
        if (*acertada) lidas = abre(cn(), sql);
        const platform::ResultadoDe<QString> assinada = assinAssinaCadeia(cn(), rsa_, lidas, {Numero, -1, chaveSerie}, invoiceNo, naoEncontrado,
                            [&](const QString& s) {
                                const QString assinatura = SQLTexto(s);
                                return executa(cn(), QStringLiteral("UPDATE CCorrente SET SAFT_TxtNo = ") + SQLTexto(invoiceNo) + QStringLiteral(", SAFT_Assinatura = ")
                                     + assinatura + QStringLiteral(", SAFT_VersaoRSA = ") + SQLTexto(versao) + QStringLiteral(", ATCUD = ")
                                     + SQLTexto(sATCUD) + QStringLiteral(" WHERE IdCC = ") + QString::number(DocID));
                            },
                            QStringLiteral("Falhar ao registar a assinatura do documento."));
        if (!assinada) return assinada.resultado();
        emitido_ = CadeiaSerie::emitido(cn(), serie, Numero, DocID, lidas, *assinada);
        return {};
    });
}
