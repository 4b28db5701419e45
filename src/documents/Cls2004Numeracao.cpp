/*
 * Loads a document type's row into a settings object and hands out numbers for its documents.
 * CarregaDocumento reads the row group by group, derives the settings that hang on several
 * columns, and may keep the result in carga_ so that a later load of an unchanged row skips the
 * conversion. Numbering takes two steps: NovoNumeroSql checks the loaded settings and builds the
 * counter statement, TomaNovoNumero reads the row it returns and moves the entity or month counter
 * where the type has one. The two share origemNumero_, so they must run in that order on one
 * object.
 */
#include "documents/Cls2004Numeracao.h"
#include "base/CopiaSeguranca.h"
#include "documents/CalculoValores.h"
#include "base/RotinasDocumento.h"
#include "db/RotinasSQL.h"
#include "documents/ParametrosEmpresa.h"
#include "documents/SeloSerie.h"
#include "db/Connection.h"
#include "db/EscritasTipo.h"
#include "db/TiposSaft.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "users/cls2004UserFact.h"
#include "platform/MotivoFalha.h"
#include "platform/Relogio.h"

#include <QHash>
#include <cmath>
#include <limits>

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

const QString kNaoExiste = QStringLiteral("Tipo de Documento não existe.");
const QString kSemLigacao = QStringLiteral("Ligação à base de dados não foi estabelecida.");

// Error 9 is the run-time error for an index outside an array, so the indexed getters and the
// setter below throw it instead of reading past their arrays.
[[noreturn]] void foraDosLimites() { throw platform::VbError(9, QStringLiteral("Subscript out of range")); }

QString dataSql(const QDate& d) { return platform::DataIso(d); }

// The engine's failure being handled (called in a catch), told by texto, its words apart.
Resultado falhaEmCurso(const QString& texto)
{
    // The bare throw raises the exception being handled again so that its type can be told apart.
    // With none being handled it would end the program, so the call belongs inside a catch.
    try {
        throw;
    } catch (const std::exception& e) {
        return Resultado::falha(Falha::Motor, texto, QString::fromStdString(e.what()));
    } catch (...) {
        return Resultado::falha(Falha::Motor, texto);
    }
}

// The engine's or the connection's failure to give a number: the operator reads it without
// the engine's words in brackets, which stay in textoMotor.
Resultado falhaGerar(const QString& motivo)
{
    // The engine's words go apart only when semTextoMotor really cut something from the message.
    // When both texts are equal, the reason is already whole in the message and the second text
    // stays empty.
    const QString texto = QStringLiteral("FALHA AO GERAR NÚMERO SEQUÊNCIAL:") + motivo;
    const QString curto = platform::semTextoMotor(texto);
    return Resultado::falha(Falha::Motor, curto, curto == texto ? QString() : motivo);
}

// A failed read of one column of the type row (missing column, value out of range, text
// that does not convert).
struct FalhaLeitura {
    // Points at the literal the reader was called with, so it outlives the exception and nobody
    // has to free it.
    const char* coluna;
    // True when the row has no such column, false when the column is there but its value cannot be
    // taken. falhaGrupo words its message from this.
    bool emFalta = false;
};

// SAF-T designations, by SAFTTipoDoc (its code and whether it signs: db::tipoSaft).
const char16_t* const kDesignacaoSaft[] = {
    u"Fatura", u"Nota de Débito", u"Alienação de Imobilizado", u"Nota de Crédito", u"Talão de Devolução", u"Devolução de Imobilizado",
    u"Venda a Dinheiro", u"Talão de Venda", u"Recibo Geral", u"Abertura de Conta Corrente", u"Acerto de Contas", u"Guia de Remessa",
    u"Guia de Transporte", u"Reserva", u"Orçamento(off)", u"Avença", u"Trabalho", u"Outros não especificados",
    u"Fatura Simplificada", u"Guia de Consignação", u"Guia de Devolução", u"Guia Activos Próprios", u"Operação Interna", u"Auto-Factura",
    u"Auto-Nota de Crédito", u"Recibo de Iva de Caixa", u"Fatura/Recibo", u"Conferir Entrega", u"Factura Consignação", u"Crédito Consignação",
    u"Nota de Encomenda", u"Orçamento", u"Fatura Pro-forma", u"Consulta de Mesa", u"Folha de Obra", u"Outros/Diversos(Ext)",
};

// A flag string: trimmed text followed by 50 blanks; position n reads its digit, 0 otherwise.
struct CadeiaFlags {
    QString texto;
    explicit CadeiaFlags(const QString& t = {}) : texto(t.trimmed() + QString(50, u' ')) {}
    int digito(int n) const
    {
        // Positions count from 1, after the trim. With "0103", position 2 gives 1, position 4
        // gives 3 and position 9, which falls in the blanks, gives 0. A character that is no digit
        // also gives 0.
        if (n < 1 || n > texto.size()) return 0;
        const QChar c = texto.at(n - 1);
        return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
    }
    bool em1(int n) const { return digito(n) == 1; }
    // A blank position counts as 0, so an option read with em0 is on when its flag string is
    // empty, while one read with em1 is off. A digit such as 2 satisfies neither.
    bool em0(int n) const { return digito(n) == 0; }
};

// Reads the columns of the loaded row with the conversions of the type record.
struct LeitorTipoDocumento {
    const db::Recordset& rs;

    QVariant valor(const char* coluna) const
    {
        // A column that is not in the row stops the read here, so a schema that lacks it fails the
        // load by name instead of passing for an empty value.
        const int i = rs.FieldIndex(QString::fromLatin1(coluna));
        if (i < 0) throw FalhaLeitura{coluna, true};
        return rs.Value(i);
    }
    QString texto(const char* c) const { return db::Recordset::textOf(valor(c)); }
    QString aparado(const char* c) const { return texto(c).trimmed(); }
    QString sql(const char* c) const { return DV2004RotinasBase::RepoeApostrofos(aparado(c)); }
    // Only the number 1 counts as set; 2 or -1 reads as false.
    bool flag(const char* c) const { return platform::Val(texto(c)) == 1.0; }
    qint64 inteiro(const char* c, qint64 min, qint64 max) const
    {
        // Rounds to the nearest whole number, ties to even by default, so 2.5 becomes 2 and 3.5
        // becomes 4. The range is tested on the rounded value and before the cast, since casting a
        // double that does not fit is undefined: for a 16-bit column 32767.4 passes as 32767, and
        // 32767.5 rounds to 32768 and is refused.
        const double v = std::nearbyint(platform::Val(texto(c)));
        if (v < double(min) || v > double(max)) throw FalhaLeitura{c};
        return qint64(v);
    }
    qint16 i16(const char* c) const { return qint16(inteiro(c, -32768, 32767)); }
    qint32 i32(const char* c) const { return qint32(inteiro(c, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())); }
    Currency moeda(const char* c) const { return CalculoValores::TextoParaMoeda(texto(c)); }
};

} // namespace

// One finished load kept for reuse: the request it answered, the company settings it hung on, the
// raw row, and the object filled from them. The row is still queried at each load; what is saved
// is converting it and deriving the settings again.
struct Cls2004Numeracao::Carga {
    qint32 id = 0;
    QString codigo, utilizador, licenca;
    bool armazens = false;
    QStringList nomes;
    std::vector<QVariant> valores;
    int contador = -1; // the column of the number counter, which moves with every document
    Cls2004Numeracao registo;

    bool serve(qint32 i, const QString& c, const QString& u, const db::Recordset& rs) const
    {
        // The licence country and the use of warehouses are compared along with the request
        // because they shape the result without being in the row: the first decides signing and
        // the validity limits, the second whether m_Armazem is zeroed. A change in either makes
        // the kept object wrong for the same row.
        if (i != id || c != codigo || u != utilizador || ParametrosEmpresa::LicencaPais() != licenca
            || ParametrosEmpresa::TemArmazens() != armazens || rs.RecordCount() != 1 || rs.FieldCount() != nomes.size())
            return false;
        const std::vector<QVariant>* linha = rs.LinhaDados(0);
        if (!linha || linha->size() != valores.size()) return false;
        for (int k = 0; k < rs.FieldCount(); ++k) {
            // Without this exception the first document issued would spoil the kept load. The
            // caller reads the counter from the new row instead and puts it over the kept one.
            if (k == contador) continue;
            if (rs.FieldName(k) != nomes[k] || !igual((*linha)[size_t(k)], valores[size_t(k)])) return false;
        }
        return true;
    }
    // The same type and value; texts and numbers, nearly all of a type's row, compared as
    // themselves rather than through the variant's generic comparison.
    static bool igual(const QVariant& a, const QVariant& b)
    {
        // The casts below are valid only when both variants hold the type named in the case, so a
        // difference of type has to end the comparison first.
        if (a.typeId() != b.typeId()) return false;
        switch (a.typeId()) {
        // Nullness is compared apart because a null variant of this type also holds an empty text,
        // and the two would otherwise pass for the same value.
        case QMetaType::QString: return a.isNull() == b.isNull() && *static_cast<const QString*>(a.constData()) == *static_cast<const QString*>(b.constData());
        case QMetaType::LongLong: return *static_cast<const qlonglong*>(a.constData()) == *static_cast<const qlonglong*>(b.constData());
        default: return a == b;
        }
    }
};

Cls2004Numeracao::Cls2004Numeracao()
{
    // What the object shows before a load. Reading a row whole replaces each of these values;
    // until then "[n/a]" stands as the code.
    m_fmtNumDigitos = 8;
    m_GrupoTransfDestino = true;
    m_LimiteUsoTipo = 1;
    m_LimiteUsoData = QStringLiteral("1900-01-01");
    m_DefaultVer = 1;
    m_CODIGO = QStringLiteral("[n/a]");
}

// ---------------------------------------------------------------- read-time properties

bool Cls2004Numeracao::ObrigaQRCode(const QDate& data) const
{
    // An invalid date has year 0 in Qt and so answers false here. From 2022 on, the sigla RG
    // answers true whatever the signing flag says, and the other siglas follow the flag.
    if (data.year() < 2022) return false;
    return m_SAFTSigla == u"RG" || m_SAFTAssinarProperty;
}

bool Cls2004Numeracao::SAFTAssinar(const QDate& data) const
{
    // The loaded flag speaks for the type, this answer for one document: a signing type still
    // gives false for a date before the certification date, and true on that very day.
    return m_SAFTAssinarProperty && data >= ParametrosEmpresa::DtCertificacao();
}

bool Cls2004Numeracao::UsaTextosAnexos() const
{
    // Starts at 1 because loading fills slots 1 to 6 of the titles and leaves slot 0 empty.
    for (int i = 1; i <= 6; ++i)
        if (!tituloTexto_[i].trimmed().isEmpty()) return true;
    return false;
}

bool Cls2004Numeracao::DevolucaoQT() const
{
    // Operation 10 is movement 1 on stock field 0, and operation 0 is movement 0 on the same
    // field, as the load composes them. The entity type decides which of the two counts here, and
    // the type must move quantities in stock without touching values.
    if ((m_TipoEntidade == 2 && m_OperacaoStock == 10) || (m_TipoEntidade == 1 && m_OperacaoStock == 0))
        return m_ActQuantidade && m_MovStock && !m_ActValor;
    return false;
}

// In these getters slot 0 is within range but stays unfilled by the load, except in textoDefault_,
// which uses 0 to 5. The upper bounds must follow the sizes of the arrays.
QString Cls2004Numeracao::TituloTexto(int i) const { if (i < 0 || i > 6) foraDosLimites(); return tituloTexto_[i]; }
QString Cls2004Numeracao::Notas(int i) const { if (i < 0 || i > 6) foraDosLimites(); return notas_[i]; }
QString Cls2004Numeracao::ExtraTexto(int i) const { if (i < 0 || i > 3) foraDosLimites(); return extraTexto_[i]; }
QString Cls2004Numeracao::ExtraVisto(int i) const { if (i < 0 || i > 3) foraDosLimites(); return extraVisto_[i]; }
QString Cls2004Numeracao::ExtraData(int i) const { if (i < 0 || i > 1) foraDosLimites(); return extraData_[i]; }
QString Cls2004Numeracao::TextoDefault(int i) const { if (i < 0 || i > 5) foraDosLimites(); return textoDefault_[i]; }
void Cls2004Numeracao::setTextoDefault(int i, const QString& v) { if (i < 0 || i > 5) foraDosLimites(); textoDefault_[i] = v; }

QString Cls2004Numeracao::CodigoUtilizador() const
{
    // Tests for null, not for empty: a code set to an empty text is kept as given, and only one
    // that was never set falls back on the current user.
    return codigoUtilizador_.isNull() ? users::userFact().CODIGO : codigoUtilizador_;
}

// ---------------------------------------------------------------- loading

bool Cls2004Numeracao::TemDireitoUtilizador(qint32 id)
{
    // Counts a read outside the type's own row. A load that made any such read is not kept,
    // because the other table can change while the row stays the same, and comparing rows would
    // not notice. A new lookup used during the load has to count itself here too.
    ++leiturasExtra_;
    const QString cod = CodigoUtilizador();
    // The update writes the code over itself, so no value changes; what is wanted is the number of
    // rows it matched. Exactly one row linking this user to the type gives true, none or several
    // give false.
    return adoNum_->Exec(QStringLiteral("UPDATE UserDoc SET CodUser = ? WHERE IdTipoDoc = ? AND CodUser = ?"),
                         {cod, id, cod}) == 1;
}

bool Cls2004Numeracao::ExisteOrigemProcessamento(qint32 id)
{
    ++leiturasExtra_;
    // The row limit is asked of the dialect in two places, after SELECT and at the end of the
    // text, since engines differ in where they take it.
    const db::Recordset rs = adoNum_->Query(QStringLiteral("SELECT ") + adoNum_->motor().Top(1) + QStringLiteral("IdTipoDocOrig FROM AutoProcessa WHERE IdTipoDocOrig = ?")
                                                        + adoNum_->motor().Limit(1), {id});
    return !rs.Eof();
}

bool Cls2004Numeracao::ExisteDestinoProcessamento(qint32 id)
{
    ++leiturasExtra_;
    const db::Recordset rs = adoNum_->Query(QStringLiteral("SELECT ") + adoNum_->motor().Top(1) + QStringLiteral("IdTipoDocDest FROM AutoProcessa WHERE IdTipoDocDest = ?")
                                                        + adoNum_->motor().Limit(1), {id});
    return !rs.Eof();
}

Currency Cls2004Numeracao::MaximoValorTipo(db::Connection& cn, qint32 idTipoDoc)
{
    // Cast: a result of a fixed shape stays planned on the server.
    const db::Recordset rs = cn.QueryFixa(QStringLiteral("SELECT CAST(Extra3Doc AS VARCHAR(60)) AS Extra3Doc, "
                                                         "CAST(VMaxTipoDoc AS NUMERIC(19,4)) AS VMaxTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"),
                                          {idTipoDoc});
    // A type that does not exist gives zero, the same answer as a type whose limit is switched
    // off, so the caller cannot tell the two apart from the result.
    if (rs.Eof()) return {};
    return MaximoValorDe(rs.Text(QStringLiteral("Extra3Doc")), rs.Text(QStringLiteral("VMaxTipoDoc")));
}

Currency Cls2004Numeracao::MaximoValorDe(const QString& extra3Doc, const QString& vmaxTipoDoc)
{
    // The amount in the row counts only while position 31 of Extra3Doc is 1, the position the load
    // reads into m_LimitaValores. Otherwise it is ignored, even when filled in, and the answer is
    // zero.
    if (!CadeiaFlags(extra3Doc).em1(31)) return {};
    return CalculoValores::TextoParaMoeda(vmaxTipoDoc);
}

qint32 Cls2004Numeracao::PrimeiroArmazem()
{
    ++leiturasExtra_;
    const db::Recordset rs = adoNum_->Query(QStringLiteral("SELECT ") + adoNum_->motor().Top(1) + QStringLiteral("IdArmazem FROM Armazem ORDER BY CodArmazem")
                                                        + adoNum_->motor().Limit(1));
    // First by code, which need not be the lowest id. With no warehouse at all the answer is 0.
    return rs.Eof() ? 0 : qint32(platform::Val(rs.Text(QStringLiteral("IdArmazem"))));
}

void Cls2004Numeracao::SeparaFormula(const QString& texto)
{
    // The defaults go in first because each form of the text replaces only some of them. "A|X*2"
    // gives "A" as the first label, keeps "Valor Y" and leaves "X*2" as the formula. "A|B|X|Y"
    // gives both labels and the formula "X|Y", since everything from the third part on is kept
    // with its bars. Without a bar the whole text is the formula.
    m_TextoX = QStringLiteral("Valor X");
    m_TextoY = QStringLiteral("Valor Y");
    m_Formula = texto;
    const QStringList partes = texto.split(u'|');
    if (partes.size() == 2) {
        m_TextoX = partes[0];
        m_Formula = partes[1];
    } else if (partes.size() > 2) {
        m_TextoX = partes[0];
        m_TextoY = partes[1];
        m_Formula = texto.section(u'|', 2);
    }
}

QString Cls2004Numeracao::SiglaSaft(int tipoSaft)
{
    // A code the table does not know gives an empty text, which SerieRetida takes as the sign to
    // name the series by the type's code.
    const db::TipoSaft* l = db::tipoSaft(tipoSaft);
    return l ? QString::fromUtf16(l->sigla) : QString();
}

void Cls2004Numeracao::aplicarTabelaSaft()
{
    const int t = m_TipoSaft;
    m_SAFTSigla.clear();
    m_SAFTdesignacao.clear();
    m_SAFTAssinarProperty = false;
    if (const db::TipoSaft* l = db::tipoSaft(t)) {
        // The designation is taken by position, code less one, so code 1 reads the first entry. An
        // entry added or dropped would shift those after it, and this stops the build when the
        // count changes. The index also relies on db::tipoSaft giving null for a code outside 1 to
        // 36.
        static_assert(std::size(kDesignacaoSaft) == 36);
        m_SAFTSigla = QString::fromUtf16(l->sigla);
        m_SAFTdesignacao = QString::fromUtf16(kDesignacaoSaft[t - 1]);
        // A table entry marked 2 signs under any licence, one marked 1 only under a PT licence.
        m_SAFTAssinarProperty = l->assinado == 2 || (l->assinado == 1 && ParametrosEmpresa::LicencaPais() == u"PT");
    }
    // These cases only raise flags, so the caller clears most of them beforehand or a second load
    // would keep those of the earlier type. m_NumeraEntidade is the one that comes from elsewhere:
    // Extra3Doc sets it, and codes 24 and 25 force it on, which is why this runs after the options
    // have been read.
    switch (t) {
    case 1: case 2: case 3: case 19: case 27: m_DocTipoFactura = true; break;
    case 9: m_ReciboGeral = true; break;
    case 12: case 13: case 20: case 22: m_DocTransporte = true; break;
    case 21: m_DocTransporte = true; m_DocTipoDevolucao = true; break;
    case 24: case 25: m_DocTipoAutoFactura = true; m_NumeraEntidade = true; break;
    case 26: m_ReciboCaixa = true; break;
    case 28: case 29: m_DocConferirEntrega = true; break;
    default: break;
    }
    m_DocTipoInterno = Brel2004Rotinas::TipoSAFTInterno(t);
}

void Cls2004Numeracao::aplicarRegrasAssinatura(bool completo)
{
    static const QStringList siglasSequencia = {QStringLiteral("FS"), QStringLiteral("FT"), QStringLiteral("FR"),
                                                QStringLiteral("ND"), QStringLiteral("NC"), QStringLiteral("PF"),
                                                QStringLiteral("NE"), QStringLiteral("OR"), QStringLiteral("OU")};
    // The rules under completo can force sequential numbering and mandatory lines on, but never
    // switch them off: a type that already asks for either in its row keeps it.
    if (completo) {
        if (m_SAFTAssinarProperty && siglasSequencia.contains(m_SAFTSigla) && m_UsoSaftDoc == 0) m_NumeracaoSeq = true;
        if (m_SAFTAssinarProperty && m_TipoDocumento == 1) m_ForcaLinhas = true;
    }
    // The remote test comes last on purpose of the result: a remote type first gets the effects of
    // signing, such as no editing once closed, and only then loses the signing flag itself. With
    // the two lines swapped it would stay editable.
    if (m_SAFTAssinarProperty) m_EditarSeFechado = false;
    if (m_DocumentoRemoto) m_SAFTAssinarProperty = false;
}

db::Connection::Instrucao Cls2004Numeracao::Leitura(qint32 mIdTipoDoc, const QString& mCodDoc) const
{
    // With no connection there is no dialect to write for, and the caller gets an empty
    // instruction.
    if (!adoNum_) return {};
    // The id wins whenever it is not 0. The code is used only when it is filled in and the id is
    // 0; with neither, the search is for id 0.
    const bool porCodigo = !(mCodDoc.isEmpty() || mIdTipoDoc != 0);
    // Its text hangs on the dialect and the key only: made once for each pair (a sale point
    // loads its type at every sale).
    const db::cls2004MotorSQL& m = adoNum_->motor();
    thread_local QHash<int, QString> textos;
    // The key packs the engine and the kind of search into one number: engine 3 gives 6 by id and
    // 7 by code. The map belongs to the thread, so filling it needs no lock. Anything new that
    // alters the text of the statement must enter this key, or a thread would go on using the
    // first text it made.
    QString& sql = textos[m.SQLTypeEngine * 2 + (porCodigo ? 1 : 0)];
    if (sql.isEmpty())
        sql = QStringLiteral("SELECT T.*, TextoA, TextoB, TextoC, TextoD, TextoE, TextoF, "
                             " CASE WHEN T.TodosUsamDoc = 1 THEN 1 ELSE %1 END AS PodeRW, "
                             " CASE WHEN T.TodosUsamDoc = 1 THEN 1 ELSE %2 END AS PodeRO "
                             " FROM TipoDocumento AS T "
                             " LEFT JOIN TipoDocAnexo AS A ON T.IdTipoDoc = A.IdTipoDoc "
                             " LEFT JOIN ( SELECT * FROM UserDoc WHERE CodUser = ? ) AS Z ON T.IdTipoDoc = Z.IdTipoDoc ")
                  .arg(m.IsNull(QStringLiteral("Z.RWDoc"), QStringLiteral("0")), m.IsNull(QStringLiteral("Z.RODoc"), QStringLiteral("0")))
              // A load by code takes the first row the query gives.
              + (porCodigo ? QStringLiteral(" WHERE T.CodTipoDoc = ?") : QStringLiteral(" WHERE T.IdTipoDoc = ?"))
              + QStringLiteral(" ORDER BY T.IdTipoDoc");
    // The user comes first because his placeholder stands in the join, before the one in the
    // WHERE. That join gives the rights of this user alone; where he has no row, the rights read
    // as 0 unless the type is open to everyone.
    const QVariantList params{CodigoUtilizador(), porCodigo ? QVariant(mCodDoc) : QVariant(mIdTipoDoc)};
    return {sql, params};
}

// Reads the type by id or by code and fills this object group after group. A failure returns at
// once and leaves the earlier groups already overwritten, so the object is fit for use only after
// a successful result. The order of the groups matters, as later ones combine values read by
// earlier ones.
Resultado Cls2004Numeracao::CarregaDocumento(qint32 mIdTipoDoc, const QString& mCodDoc)
{
    m_IdTipoDoc = mIdTipoDoc;
    if (!adoNum_ || !adoNum_->IsOpen()) return Resultado::falha(Falha::Motor, kSemLigacao);
    // Any group of the row that cannot be read fails the load, naming the group and the column
    // (a type half read would number, sign or post by defaults nobody chose). Called in a catch.
    auto falhaGrupo = [this](const char* grupo) {
        try {
            throw;
        } catch (const FalhaLeitura& f) {
            // An unreadable column is a refusal about the type's own data and names the column.
            // Other exceptions count as the engine's failure.
            return Resultado::recusada(QStringLiteral("Tipo de documento %1: não foi possível ler %2 (coluna %3 %4).")
                                           .arg(m_IdTipoDoc)
                                           .arg(QString::fromUtf8(grupo), QLatin1String(f.coluna),
                                                f.emFalta ? QStringLiteral("em falta") : QStringLiteral("com valor inválido")));
        } catch (const std::exception& e) {
            return Resultado::falha(Falha::Motor, QStringLiteral("Tipo de documento %1: não foi possível ler %2 (%3).")
                                                      .arg(m_IdTipoDoc)
                                                      .arg(QString::fromUtf8(grupo), QString::fromUtf8(e.what())));
        } catch (...) {
            return Resultado::falha(Falha::Motor,
                                    QStringLiteral("Tipo de documento %1: não foi possível ler %2.").arg(m_IdTipoDoc).arg(QString::fromUtf8(grupo)));
        }
    };

    const db::Connection::Instrucao leitura = Leitura(mIdTipoDoc, mCodDoc);
    const db::Recordset rs = adoNum_->OpenRecordset(leitura.sql, leitura.params);
    // The failure is tested before the end of the rows, so that a query that did not run is not
    // reported as a type that does not exist.
    if (!rs.ok()) return Resultado::falha(Falha::Motor, kSemLigacao, rs.error());
    if (rs.Eof()) return Resultado::recusada(kNaoExiste);
    const LeitorTipoDocumento L{rs};
    const QString utilizador = CodigoUtilizador();
    if (carga_ && carga_->serve(mIdTipoDoc, mCodDoc, utilizador, rs)) {
        try {
            // Read before anything is overwritten: if the counter cannot be converted, the object
            // is still as it was and the full read below reports the column.
            const qint32 ultimo = L.i32("NumUltDoc");
            // This second owner keeps the load alive during the assignment below, which replaces
            // carga_ with the empty one inside the kept object. Without it the source could be
            // destroyed while it is being copied.
            const std::shared_ptr<const Carga> c = carga_;
            db::Connection* const cn = adoNum_;
            const QString codigo = codigoUtilizador_;
            *this = c->registo;
            // The connection, the user code as it was set and the link to the kept load belong to
            // this object, not to the copy, so they are put back after the assignment. The copy
            // also carries the counter as it stood when it was made, which the new row's value
            // replaces.
            adoNum_ = cn;
            codigoUtilizador_ = codigo;
            carga_ = c;
            m_UltimoNumero = ultimo;
            return {};
        } catch (...) {
            // read whole below, which reports it
        }
    }
    // Dropped before the full read, so that a load that fails halfway leaves nothing to be reused
    // by the next one.
    carga_.reset();
    leiturasExtra_ = 0;
    CadeiaFlags extra3;

    try {
        // Group 1: rights and annex texts.
        m_PodeReadOnly = L.flag("PodeRO");
        m_PodeReadWrite = L.flag("PodeRW");
        const char* titulos[] = {"TATipoDoc", "TBTipoDoc", "TCTipoDoc", "TDTipoDoc", "TETipoDoc", "TFTipoDoc"};
        const char* textos[] = {"TextoA", "TextoB", "TextoC", "TextoD", "TextoE", "TextoF"};
        for (int i = 0; i < 6; ++i) tituloTexto_[i + 1] = L.aparado(titulos[i]);
        for (int i = 0; i < 6; ++i) notas_[i + 1] = L.aparado(textos[i]);
    } catch (...) {
        return falhaGrupo("os direitos e textos anexos");
    }

    try { // Group 2: extra header fields.
        extraTexto_[1] = L.aparado("TST1TipoDoc");
        extraTexto_[2] = L.aparado("TST2TipoDoc");
        extraTexto_[3] = L.aparado("TST3TipoDoc");
        extraVisto_[1] = L.aparado("TSV1TipoDoc");
        extraVisto_[2] = L.aparado("TSV2TipoDoc");
        extraVisto_[3] = L.aparado("TSV3TipoDoc");
        extraData_[1] = L.aparado("TSD1TipoDoc");
    } catch (...) {
        return falhaGrupo("os campos extra do cabeçalho");
    }

    try { // Group 3: core settings.
        // After a load by code this is where the true id arrives. The lookups of processing links
        // and user rights in group 5 search by it.
        m_IdTipoDoc = L.i32("IdTipoDoc");
        m_CODIGO = L.texto("CodTipoDoc");
        m_Designacao = L.texto("DesTipoDoc");
        m_MovStock = L.flag("MovStockDoc");
        m_TipoEntidade = L.i16("DestTipoDoc");
        m_TipoMovimento = L.i16("TipoMovDoc");
        m_TextoImpressao = L.texto("DescEmiDoc");
        // Taken here but applied only in group 5, where some positions combine with m_Armazem,
        // m_DocAssociado and other values that must be settled first.
        extra3 = CadeiaFlags(L.texto("Extra3Doc"));
        m_IntegraCTB = L.flag("NValor1Doc");
        if (m_IntegraCTB) {
            m_ContaCCV = L.aparado("IntCCVDoc").toUpper();
            m_ContaCCVCP = L.aparado("IntCCVCPDoc").toUpper();
            m_ContaEnt = L.aparado("IntEntDoc").toUpper();
            m_ContaIVA = L.aparado("IntIVADoc").toUpper();
            m_ContaMerc = L.aparado("IntMercDoc").toUpper();
            m_ContaPagamento = L.aparado("IntPagDoc").toUpper();
            m_ContaIVADebCEE = L.aparado("IntIVACEEDoc").toUpper();
            m_ContaIVACreCEE = L.aparado("IntIVACEECPDoc").toUpper();
            m_ContaDescFin = L.aparado("IntFinCTBDoc").toUpper();
        } else {
            // Clearing matters when one object is loaded twice: a type that does not post to
            // accounting would otherwise keep the accounts of the type loaded before it.
            m_ContaCCV.clear(); m_ContaCCVCP.clear(); m_ContaEnt.clear(); m_ContaIVA.clear(); m_ContaMerc.clear();
            m_ContaPagamento.clear(); m_ContaIVADebCEE.clear(); m_ContaIVACreCEE.clear(); m_ContaDescFin.clear();
        }
        m_fmtNumDigitos = L.i16("NDigNumDoc");
        m_ModeloImpressao = L.texto("ModEmiDoc");
        m_NumVias = L.i16("NViasTipoDoc");
        if (m_NumVias == 0) m_NumVias = 1;
        m_NumLinhas = L.i16("NLinhasTipoDoc");
        if (m_NumLinhas == 0) m_NumLinhas = 1;
        m_TipoDocumento = L.i16("TipoDoc");
        m_Facuracao = m_TipoDocumento == 0;
        m_CCorrente = m_TipoDocumento == 1;
        m_ModeloImpCC = L.texto("ModEmiCCDoc");
        m_NumViasCC = L.i16("NViasCCDoc");
        if (m_NumViasCC == 0) m_NumViasCC = 1;
        m_NumLinhasCC = L.i16("NLinhasCCDoc");
        if (m_NumLinhasCC == 0) m_NumLinhasCC = 1;
        m_ModeloMail = L.texto("ModEmiMailDoc");
        m_NumViasMail = L.i16("NViasMailDoc");
        if (m_NumViasMail == 0) m_NumViasMail = 1;
        // No count of its own: a mailed document is paged as it prints (one line a page
        // would be every line still, but a page for each).
        m_NumLinhasMail = L.i16("NLinhasMailDoc");
        // Relies on the two line counts above having been raised from 0 already. With a document
        // type of 0, 20 lines for printing and 0 for mail, the mail count becomes 20; other
        // document types take the current-account count.
        if (m_NumLinhasMail <= 0) m_NumLinhasMail = m_TipoDocumento == 0 ? m_NumLinhas : m_NumLinhasCC;
        if (m_ModeloMail.trimmed().isEmpty()) m_ModeloMail = m_TipoDocumento == 0 ? m_ModeloImpressao : m_ModeloImpCC;
        m_MovimentoCC = L.i16("TipoCCDoc");
        m_CampoStock = L.i16("TipoStockDoc");
        m_LimiteCredito = L.i16("CtrLimiteCre");
        m_CtrEncPendentes = L.i16("CtrLimitePend");
        m_FazMovTesouraria = L.flag("FazMovTesDoc");
        m_ContaID = L.i32("IdContaDoc");
        m_Natureza = L.i16("RespMovDoc");
        m_Responsabilidades = m_Natureza != 0;
        m_AceitaLetras = L.flag("PagRespDoc");
        m_DocAssociado = L.i32("IdDocAssDoc");
        m_ActQuantidade = L.flag("ActQuantDoc");
        m_ActValor = L.flag("ActValorDoc");
        m_ActExi = L.flag("ActExiDoc");
        m_Requisicao = L.i16("ServicoTipoDoc");
        m_TipoContactoID = L.i32("IdTipoContacto");
    } catch (...) {
        return falhaGrupo("as definições principais");
    }

    try { // Group 4: orders.
        m_ProcEncSemStock = L.flag("EncTipoDoc");
    } catch (...) {
        return falhaGrupo("as encomendas");
    }

    try { // Group 5: derived codes and further settings.
        // Rule 1: stock operation and processing links.
        const bool procDoc = L.flag("ProcDoc");
        const bool podeSerProc = L.flag("PodeSerProc");
        // Apart from m_OperacaoStock because it keeps the composed code even when the switch below
        // rejects it, and rule 2 looks at this one.
        int codigoStock = 0;
        m_OperacaoStock = -1;
        if (m_MovStock) {
            // The flag is tested first, so the lookup runs only for a type that has it. A type
            // without the flag spares the query and can still have its load kept.
            m_PodeProcessar = procDoc && ExisteDestinoProcessamento(m_IdTipoDoc);
            // Movement in the tens and stock field in the units: movement 1 on field 2 gives 12.
            codigoStock = 10 * m_TipoMovimento + m_CampoStock;
            switch (m_TipoEntidade) {
            case 1: case 2:
                // Entity types 1 and 2 accept just these four codes. Another one, say 14, leaves
                // the operation at -1, which the tests further down take as no known operation.
                if (codigoStock == 0 || codigoStock == 10 || codigoStock == 12 || codigoStock == 16) m_OperacaoStock = qint16(codigoStock);
                break;
            case 0: case 4: case 5: m_OperacaoStock = qint16(codigoStock); break;
            case 3: if (codigoStock == 4) m_OperacaoStock = 4; break;
            default: break;
            }
            const int op = m_OperacaoStock;
            // A type that updates m_ActExi, or whose operation is not one of these four, is never
            // the origin of a processing, whatever its own flag says.
            if ((op == 0 || op == 10 || op == 12 || op == 16) && !m_ActExi)
                m_PodeSerProcessado = podeSerProc && ExisteOrigemProcessamento(m_IdTipoDoc);
            else
                m_PodeSerProcessado = false;
        } else {
            m_PodeProcessar = false;
            m_PodeSerProcessado = false;
            // Without stock movement, processing links are looked up just for these two cases: a
            // type 0 document for entity type 2 with a requisition, or an order that does not
            // touch stock. Other types keep both answers false.
            if ((m_TipoDocumento == 0 && m_TipoEntidade == 2 && m_Requisicao > 0) || m_ProcEncSemStock) {
                m_PodeProcessar = procDoc && ExisteDestinoProcessamento(m_IdTipoDoc);
                m_PodeSerProcessado = podeSerProc && ExisteOrigemProcessamento(m_IdTipoDoc);
            }
            if (m_ProcEncSemStock) {
                // Gives such orders an operation of their own. The code is changed as well because
                // rule 2 would read the initial 0 as nature 2 when m_MovimentoCC is 0; with 17 the
                // nature is 0.
                m_OperacaoStock = 17;
                codigoStock = 17;
            }
        }
        if (m_TipoEntidade != 2) m_Requisicao = 0;
        // Rule 2: accounting nature.
        switch (m_MovimentoCC) {
        // With no current-account movement the stock code decides: 10 gives nature 1, 0 gives 2
        // and anything else 0. It uses the composed code, so entity type 3 with code 10 gets
        // nature 1 although its operation stayed at -1.
        case 0: m_NaturezaIntegrar = codigoStock == 10 ? 1 : codigoStock == 0 ? 2 : 0; break;
        case 1: m_NaturezaIntegrar = 1; break;
        case 2: m_NaturezaIntegrar = 2; break;
        // Movements 3 and 4 mirror each other by entity: 3 gives nature 1 for entity type 1 and
        // nature 2 for the rest, and 4 gives the reverse.
        case 3: m_NaturezaIntegrar = m_TipoEntidade == 1 ? 1 : 2; break;
        case 4: m_NaturezaIntegrar = m_TipoEntidade == 1 ? 2 : 1; break;
        default: break;
        }
        m_IntDescricao = L.i16("IntDescDoc");
        // Rule 3: assistance class.
        m_DocAssistencia = 0;
        // The order of the tests settles types that fit several classes. For entity type 1,
        // movement 2 together with stock operation 10 gives class 1, not 3, because the first test
        // already accepts the operation. A type that moves no stock has operation -1 or 17 here,
        // so it cannot be mistaken for operation 0 and may reach class 6.
        if (m_TipoEntidade == 0) {
            if (m_OperacaoStock == 0) m_DocAssistencia = 2;
            else if (m_OperacaoStock == 10) m_DocAssistencia = 4;
        } else if (m_TipoEntidade == 1 && m_TipoDocumento == 0) {
            if (m_MovimentoCC == 1 || m_MovimentoCC == 3 || m_OperacaoStock == 10) m_DocAssistencia = 1;
            else if (m_MovimentoCC == 2 || m_MovimentoCC == 4 || m_OperacaoStock == 0) m_DocAssistencia = 3;
            else if (!m_MovStock) m_DocAssistencia = 6;
            else if (m_OperacaoStock == 12) m_DocAssistencia = 7;
        } else if (m_TipoEntidade == 2) {
            if (m_TipoDocumento == 1 && m_MovimentoCC == 2) m_DocAssistencia = 5;
        }
        textoDefault_[1] = L.aparado("DefRefExtDoc");
        textoDefault_[0] = L.aparado("DefRefIntDoc");
        textoDefault_[2] = L.aparado("DefRefDescDoc");
        m_Activo = L.flag("ActivoDoc");
        m_TodosUsers = L.flag("TodosUsamDoc");
        // A type open to everyone skips the lookup. One restricted to certain users always makes
        // it, so its load is never kept and the right is asked again each time.
        m_UserDoc = m_TodosUsers || TemDireitoUtilizador(m_IdTipoDoc);
        m_TodasEntidades = L.flag("TodasEntUsamDoc");
        m_FiltroEntSQL = L.sql("FiltroSQLDoc");
        m_ForcaCCusto = L.flag("ForcaCCustoDoc");
        m_ForcaVendedor = L.flag("ForcaVendedorDoc");
        m_CCustoCC = L.i32("IdCCustoDoc");
        m_ContaCusto = L.aparado("Extra1Doc");
        m_ContaCustoCP = L.aparado("Extra2Doc");
        m_Armazem = L.i32("NValor2Doc");
        // Zero when the company has no warehouses, even if the row names one. When it has them and
        // the row names none, the first by code is taken, at the cost of another read.
        if (!ParametrosEmpresa::TemArmazens()) m_Armazem = 0;
        else if (m_Armazem < 1) m_Armazem = PrimeiroArmazem();
        // Rule 4: pays or receives through the treasury.
        m_PagaRecebe = m_FazMovTesouraria && ((m_MovimentoCC == 1 && m_TipoEntidade == 2) || (m_MovimentoCC == 2 && m_TipoEntidade == 1));
        m_NumeracaoSeq = L.flag("CtrNumeracaoDoc");
        m_ControloData = L.i16("CtrDataDoc");
        m_ControloDataOp = L.i16("OpCtrDataDoc");
        m_ControlaPvpMinimo = L.i16("ControloPVPDoc");
        m_ControlaMargemMinima = L.i16("ControloMargDoc");
        m_CancelaDescontos = L.flag("IgnoraDescDoc");
        m_ResumoCC = L.flag("UsaResTipoDoc");
        m_IdDocTes = L.i32("IdDocCTB");
        // Extra3Doc, position by position.
        const CadeiaFlags& e = extra3;
        m_PodeMudarData = e.em0(1);
        // Depends on m_Armazem being settled above: a type without a warehouse of its own leaves
        // the choice open even when position 2 forbids changing it.
        m_PodeMudarArmazem = e.em0(2) || m_Armazem == 0;
        m_NumeraEntidade = e.em1(3);
        m_DadosEntBloqueados = e.em1(4);
        m_PrecosBloqueados = e.em1(5);
        m_ProcessarAuto = e.em1(6);
        m_VariosArmazens = e.em1(7);
        m_Dualidade = e.em1(8);
        m_ValidarCompra = e.em1(9);
        m_DescontosEspeciais = e.em1(10);
        m_EspecialOp = e.em1(11);
        m_OpEspecial1 = e.em1(12) ? 1 : 0;
        m_AvisoCredito = e.em1(13);
        m_OpEspecial2 = e.em1(14) ? 1 : 0;
        m_PMCOnLine = e.em1(15);
        m_PuxaDataDisp = e.em1(16);
        // The associated type read in group 3 survives only with position 17 on and an id of at
        // least 1. Left at 0, NovoNumeroSql takes the numbers from the type itself.
        if (!(e.em1(17) && m_DocAssociado >= 1)) m_DocAssociado = 0;
        m_ForcaIvaInc = e.em1(18);
        m_MantemIliquido = e.em1(19);
        m_StockData = e.em1(20);
        m_AvisoPMVMMV = e.em1(21);
        m_Bloqueado = e.em1(22);
        m_AnulaComissao = e.em1(23);
        m_GravarAberto = e.em0(24);
        // Positions 25 and 26 are digits from 0 to 9, not switches, and may still be zeroed by
        // option 9 further down.
        m_DefaultImp = qint16(e.digito(25));
        m_DefaultVer = qint16(e.digito(26));
        m_IncluirTaxasPvp = e.em1(27);
        m_AlteraEstado = e.em1(28);
        m_PesqCodBar = e.em1(29);
        m_LinhaDupla = e.em1(30);
        m_LimitaValores = e.em1(31);
        m_UsaCodBarEspeciais = e.em1(32);
        m_UsaDescontosFin = e.em1(33);
        m_DocumentoRemoto = e.em1(34);
        m_TaxasForca = e.em1(35);
        m_TaxasCancela = e.em1(36);
        m_NumeraGT = e.em1(37);
        m_EcraSuplementar = e.em1(38);
        m_DesligaFiltroEnt = e.em1(39);
        m_Periodico = e.em1(40);
        m_DescontoFrete = e.em1(42);
        m_PlanoEnc = e.em1(43);
        m_TruncaDescontos = e.em1(44);
        m_DtEDtV = e.em1(45);
        m_IgnoraLotes = e.em1(46);
        m_LotesPorArmazem = e.em1(47);
        m_DeveAnexar = e.em0(48);
        m_IgnoraComposto = e.em0(49);
        m_UsaPUV = e.em1(50);
        m_Agravamento = L.flag("TemAgravDoc");
        // The surcharge columns are read only when the surcharge is on, so a bad value in them
        // does not fail the load of a type that has none. Switched off, the fields are set to zero
        // rather than left from an earlier load.
        m_AgravDoc = m_Agravamento ? L.i32("DocAgravDoc") : 0;
        m_AgravTaxa = m_Agravamento ? L.moeda("TaxaAgravDoc") : Currency();
        m_AgravTipo = m_Agravamento ? L.i16("TipoAgravDoc") : qint16(0);
        // The activity code as the shortest decimal text of its number (leading zeros dropped).
        m_CAE = QString::number(platform::Val(L.texto("CAETipoDoc")), 'g', 15);
        const CadeiaFlags o(L.texto("OpcoesTipoDoc"));
        m_VerVendedor = o.em1(1);
        m_EcraQualidade = o.em1(2);
        m_UsaNumerosSerie = o.em1(3);
        m_PassaObsProduto = o.em1(4);
        m_DescEspParaCCTes = o.em1(5);
        m_UsaMolduras = o.em1(6);
        m_Adiantamentos = o.em1(7);
        // May still be raised by aplicarRegrasAssinatura, which forces lines on a signing type of
        // document type 1.
        m_ForcaLinhas = o.em1(8);
        m_DefaultEmail = qint16(o.digito(9));
        // Only the digit 1 switches printing and viewing off as defaults; 2 or more is kept as the
        // e-mail digit and leaves them alone. It has to follow the reading of Extra3Doc, which
        // would otherwise put them back.
        if (o.em1(9)) { m_DefaultImp = 0; m_DefaultVer = 0; }
        m_CreditoArmOFF = o.em1(10);
        m_NegativosLinhas = o.em1(11);
        m_DesligarImpDoc = o.em1(12);
        m_FazPrecosPVP = o.em1(13);
        m_ControloImpAT = o.em1(14);
        m_ImportaCarga = o.em1(15);
        m_EditarSeFechado = o.em1(16);
        m_StopImpRefInt = o.em1(17);
        m_StopImpRefExt = o.em1(18);
        m_StopImpRefNotas = o.em1(19);
        m_AnulaLinhasProc = o.em1(20);
        m_IgnoraPvpGuia = o.em1(22);
        m_EmailPersonalizado = o.em1(23);
        m_IntegrarPUC = o.em1(24);
        m_Estorno = o.em1(25);
        m_VerTQtAss = o.em1(26);
        m_IntContaTerceiros = o.em1(27);
        m_GrupoTransfOrigem = o.em1(28);
        m_GrupoTransfDestino = o.em1(29);
        m_EditarColunaIVA = o.em1(30);
        m_CreditoRappel = o.em1(31);
        m_StopUniLineares = o.em1(32);
        m_UsaLocalPassagem = o.em1(33);
        m_PersonalizaSupl = o.em1(34);
        m_UsaOutroCAE = o.em1(35);
        // The code read above is kept only by a type with option 35 on; the others end with an
        // empty text.
        if (!m_UsaOutroCAE) m_CAE.clear();
        m_Anexo4041Excl = o.em1(36);
        m_Anexo4041Incl = o.em1(37);
        m_NoLIneCC = o.em1(38);
        m_NumeraMensal = o.em1(39);
        m_DataVencOFF = o.em1(40);
        m_RetencaoON = o.em1(41);
        m_ValidarExpedicao = o.em0(42);
        m_CancelaDescontosCab = o.em1(43);
        m_PodeIgnorarStock = o.em1(44);
        m_PodeDigitalSign = o.em1(45);
        m_EnvioEmailDireto = o.em1(46);
        m_EntidadeDefault = L.i32("IdEntDoc");
        m_FiltroProdutos = L.sql("CmdSQLMovDoc");
        m_IntCV = L.flag("IntMovCVDoc");
        m_IntCVPorDoc = L.flag("IntCVPorDoc");
        // The counter as it stood when the type was loaded. Numbers for new documents do not come
        // from here but from the row that the counter statement returns, as another sale point may
        // have moved on meanwhile.
        m_UltimoNumero = L.i32("NumUltDoc");
        m_MaximoValorDoc = L.moeda("VMaxTipoDoc");
        m_MinimoValorDoc = L.moeda("VMinTipoDoc");
    } catch (...) {
        return falhaGrupo("as opções do tipo");
    }

    try { // Group 6: letters.
        m_LetrasUso = L.i16("UsoLetraTipoDoc");
    } catch (...) {
        return falhaGrupo("as letras");
    }
    try { // Group 7: listing and print texts.
        m_ListagemNumero = L.i32("ListagemTipoDoc");
        m_TextoImp1 = L.aparado("TextImp1TipoDoc");
        m_TextoImp2 = L.aparado("TextImp2TipoDoc");
        qint16 tp = L.i16("TpPvpTipoDoc");
        // Stored values above 4 are moved up by two: 4 stays 4, 5 becomes 7 and 6 becomes 8.
        if (tp > 4) tp = qint16(tp + 2);
        m_TipoPreco = tp;
    } catch (...) {
        return falhaGrupo("a listagem e os textos de impressão");
    }
    try { // Group 8: default place texts.
        textoDefault_[3] = L.aparado("DefCargaTipoDoc");
        textoDefault_[4] = L.aparado("DefDescargaTipoDoc");
        textoDefault_[5] = L.aparado("DefExpTipoDoc");
    } catch (...) {
        return falhaGrupo("os locais por omissão");
    }

    try { // Group 9: SQL and rules.
        m_ST_Existencia = L.sql("SQL1TipoDoc");
        m_ST_Disponivel = L.sql("SQL2TipoDoc");
        m_SQL_Descontos = L.sql("SQL3TipoDoc");
        m_Ecra1 = L.i32("Ecra1TipoDoc");
        m_Regra = L.i32("RegraTipoDoc");
        m_RegraEntidade = L.i32("Ecra3TipoDoc");
        m_RegraLinha = L.i32("RegraLinTipoDoc");
        m_RegraSituacao = L.i32("RegraStatusTipoDoc");
        m_RegraProcessamento = L.i32("RegraProcTipoDoc");
        m_RegraEstado = L.i32("RegraEstadoTipoDoc");
    } catch (...) {
        return falhaGrupo("o SQL e as regras");
    }
    try { // Group 10: archive links.
        m_Atalho1 = L.i32("IdAtalho1");
        m_atalho2 = L.i32("IdAtalho2");
        m_PastaID = L.i32("IdPasta");
        m_SeparadorID = L.i32("IdSp");
        m_RefVarq = L.aparado("RefVarq");
    } catch (...) {
        return falhaGrupo("as ligações ao arquivo");
    }
    try { // Group 11: freight discounts.
        m_IdD1 = L.i32("IdD1");
        m_IdD2 = L.i32("IdD2");
        m_IndicePeso = L.i16("PesoTipoDoc");
    } catch (...) {
        return falhaGrupo("os descontos de frete");
    }
    // The two ids count only when position 42 of Extra3Doc asks for the freight discount, so ids
    // left in the row of another type have no effect.
    if (!m_DescontoFrete) m_IdD1 = m_IdD2 = 0;
    try { // Group 12: print kind.
        m_TipoImpressao = L.i16("DImpTipoDoc");
    } catch (...) {
        return falhaGrupo("o tipo de impressão");
    }
    try { // Group 13: special price.
        m_CEPvp = L.flag("CEPvpTipoDoc");
        SeparaFormula(L.aparado("EXPvpTipoDoc"));
    } catch (...) {
        return falhaGrupo("o preço especial");
    }
    try { // Group 14: searches.
        m_PesquisaProdutos = L.i32("Pesq1TipoDoc");
        m_PesquisaEntidade = L.i32("Pesq2TipoDoc");
    } catch (...) {
        return falhaGrupo("as pesquisas");
    }
    try { // Group 15: lots.
        m_LotesIsolados = L.i16("LoteTipoDoc");
    } catch (...) {
        return falhaGrupo("os lotes");
    }
    try { // Group 16: SAF-T.
        m_TipoSaft = L.i16("SAFTTipoDoc");
        // Cleared before aplicarTabelaSaft, which only raises these flags. m_NumeraEntidade is
        // left out because it holds the choice read from Extra3Doc.
        m_ReciboGeral = m_ReciboCaixa = m_DocTipoFactura = m_DocTransporte = false;
        m_DocTipoDevolucao = m_DocTipoAutoFactura = m_DocConferirEntrega = m_DocTranspEnvioWS = false;
        m_DocTranspEnvioTipoWS = 0;
        m_SAFTdesignacao.clear();
        m_UsoSaftDoc = L.i16("UseSaftDoc");
        aplicarTabelaSaft();
        m_SAFTSerie = L.aparado("SerieTipoDoc");
        m_DocTranspEnvioTipoWS = L.i16("WsTipoDoc");
        // Needs m_DocTransporte, which the table above has just set: a service type in the row of
        // a document that is not a transport one does not turn the sending on.
        m_DocTranspEnvioWS = m_DocTranspEnvioTipoWS != 0 && m_DocTransporte;
        // Runs after the table and m_UsoSaftDoc, which it tests, and before the validity group,
        // which looks at the signing flag as this leaves it.
        aplicarRegrasAssinatura(true);
    } catch (...) {
        return falhaGrupo("o SAF-T");
    }
    try { // Group 17: validity.
        m_LimiteUsoData = L.aparado("DtValTipoDoc");
        m_LimiteUsoTipo = L.i16("TpValTipoDoc");
        // Under a PT licence these siglas get a fixed last date in place of the one read from the
        // row. The signing flag is already final here, so a remote OR, whose flag was taken away,
        // counts as unsigned and gets the limit.
        if (ParametrosEmpresa::LicencaPais() == u"PT") {
            if (m_SAFTSigla == u"TV" || m_SAFTSigla == u"VD") {
                m_LimiteUsoTipo = 1;
                m_LimiteUsoData = QStringLiteral("2012-12-31");
                m_ControloData = 1;
                m_NumeracaoSeq = true;
            } else if (m_SAFTSigla == u"DC" || (m_SAFTSigla == u"OR" && !m_SAFTAssinarProperty)) {
                m_LimiteUsoTipo = 1;
                m_LimiteUsoData = QStringLiteral("2017-06-30");
                // Sigla DC has its dates controlled and OR does not, though they share the last
                // date.
                m_ControloData = m_SAFTSigla == u"OR" ? 0 : 1;
            }
        }
        bool ok = false;
        // Stricter than the other numbers of the row: the whole text must be a number, so an empty
        // or mixed value fails the load instead of reading as far as its digits go. The range is
        // tested before the cast, which is undefined for a value that does not fit.
        const double linha = L.aparado("IdTipoLinhaCC").toDouble(&ok);
        if (!ok || linha < std::numeric_limits<qint32>::min() || linha > std::numeric_limits<qint32>::max()) throw FalhaLeitura{"IdTipoLinhaCC"};
        m_RefCCLinhaID = qint32(std::nearbyint(linha));
        m_ListaEstados = L.aparado("EstadoTipoDoc");
    } catch (...) {
        return falhaGrupo("a validade");
    }
    try { // Group 18: signature date.
        m_DataDigitalSign = L.aparado("DtSignTipoDoc");
    } catch (...) {
        return falhaGrupo("a data de assinatura");
    }
    try { // Group 19: e-mail and tax-authority series.
        m_EmailAssunto = L.aparado("AssEmailTipoDoc");
        m_EmailMensagem = L.aparado("MsgEmailTipoDoc");
        m_EmailBCC = L.aparado("BCCEmailTipoDoc");
        m_EmailCC = L.aparado("CCEmailTipoDoc");
        m_CodValidacaoAT = L.aparado("ATSerieTipoDoc");
        m_SerieStatusAT = L.i16("StSerieTipoDoc");
        m_SerieChaveValida = L.aparado("ChaveTipoDoc");
    } catch (...) {
        return falhaGrupo("o e-mail e a série da AT");
    }
    try { // Closing step: series seal and number format.
        // Left to the end because it needs the series and type from group 16 and the validation
        // code and status from group 19. The result stands beside the seal stored in the row,
        // m_SerieChaveValida, and does not replace it.
        m_SerieChaveGerada = GerarChaveSerie(m_SAFTSerie, m_TipoSaft, m_CodValidacaoAT, m_SerieStatusAT, m_IdTipoDoc);
        // The digit count goes by reference: a type with none set leaves here with 8 in
        // m_fmtNumDigitos.
        m_FormatoDoc = FormatNumDoc(m_fmtNumDigitos, false);
    } catch (...) {
        return falhaGrupo("o selo da série e o formato do número");
    }
    // Kept only when asked for, when the row alone decided the result, and when the query gave a
    // single row. A load that consulted rights, processing links or warehouses has to be done
    // afresh.
    if (guardaCarga_ && leiturasExtra_ == 0 && rs.RecordCount() == 1) {
        auto c = std::make_shared<Carga>();
        // Kept under the request as it was made, not under the id found, so a load by code does
        // not serve a later one by id even for the same type.
        c->id = mIdTipoDoc;
        c->codigo = mCodDoc;
        c->utilizador = utilizador;
        c->licenca = ParametrosEmpresa::LicencaPais();
        c->armazens = ParametrosEmpresa::TemArmazens();
        c->contador = rs.FieldIndex(QStringLiteral("NumUltDoc"));
        for (int k = 0; k < rs.FieldCount(); ++k) {
            c->nomes << rs.FieldName(k);
            c->valores.push_back(rs.Value(k));
        }
        c->registo = *this;
        // The copy must not own a load itself, or kept objects could end up holding one another in
        // a chain.
        c->registo.carga_.reset();
        carga_ = std::move(c);
    }
    return {};
}

// ---------------------------------------------------------------- number format and seal

QString Cls2004Numeracao::FormatNumDoc(qint16& nNumDigitos, bool fmtEspecial)
{
    // Builds the mask that FormatarNumero and FormatarNumeroSql read. With the text "[!S]", sigla
    // FS, series A, a signing type and fmtEspecial off, it becomes "FS A/[#]" and then the quoted
    // text FS A/ followed by eight "#", under which number 12 prints as FS A/12. A "[0]" with 4
    // digits would print 0012.
    QString s = m_TextoImpressao.trimmed();
    if (s.contains(QStringLiteral("[!S]"))) {
        QString troca;
        if (m_SAFTSerie.isEmpty())
            troca = fmtEspecial ? QStringLiteral("[A]/[M]_[0]") : QStringLiteral("[0]");
        else if (m_SAFTAssinarProperty)
            troca = m_SAFTSigla + u' ' + m_SAFTSerie + (fmtEspecial ? QStringLiteral("/[0]") : QStringLiteral("/[#]"));
        else
            troca = m_SAFTSigla + u' ' + m_SAFTSerie + (fmtEspecial ? QStringLiteral(" [A]/[M]_[0]") : QStringLiteral("/[#]"));
        s.replace(QStringLiteral("[!S]"), troca);
    }
    // Corrects the caller's variable too, not just the count used here.
    if (nNumDigitos <= 0) nNumDigitos = 8;
    // The count is capped by these strings: asking for 30 digits gives 28 zeros, but 30 "#".
    const QString z = QString(28, u'0').left(nNumDigitos);
    const QString h = QString(35, u'#').left(nNumDigitos);
    const QChar q(34);
    if (s.size() >= 3) {
        // "[0]" is looked for before "[#]", and only the first one found becomes positions. What
        // stands around it goes inside quotes, so a digit 0 in the fixed text is not taken for a
        // position.
        for (const auto& [token, digitos] : {std::pair{QStringLiteral("[0]"), z}, std::pair{QStringLiteral("[#]"), h}}) {
            const qsizetype p = s.indexOf(token);
            if (p >= 0) return q + s.left(p) + q + digitos + q + s.mid(p + 3) + q;
        }
    }
    // Reached when the print text has neither token: the type's code, "Nº" and the zero-padded
    // number.
    return q + m_CODIGO.trimmed() + QStringLiteral(" Nº ") + q + z;
}

namespace {
// A mask of FormatNumDoc: quoted text is copied; the run of "0"/"#" positions takes the
// number, zero-padded to the count of "0". False when it has no positions.
bool partesMascara(const QString& mascara, QString& antes, QString& depois, int& zeros)
{
    // The count is reset here, but the two texts are only appended to, so the caller must pass
    // them empty.
    zeros = 0;
    bool dentroAspas = false, temPosicoes = false;
    for (QChar c : mascara) {
        // The quotes themselves are dropped; they only mark where "0" and "#" are plain text.
        if (c == u'"') { dentroAspas = !dentroAspas; continue; }
        if (!dentroAspas && (c == u'0' || c == u'#')) {
            temPosicoes = true;
            if (c == u'0') ++zeros;
            continue;
        }
        // Once the first position has been met, fixed text belongs after the number.
        if (temPosicoes) depois.append(c);
        else antes.append(c);
    }
    return temPosicoes;
}
} // namespace

QString Cls2004Numeracao::FormatarNumero(qint64 numero, const QString& mascara)
{
    // A longer number is printed whole.
    QString antes, depois;
    int zeros = 0;
    // A mask with no positions has no place for the number, so just its text comes back.
    if (!partesMascara(mascara, antes, depois, zeros)) return antes;
    QString digitos = QString::number(numero < 0 ? -numero : numero);
    // The sign is left out of the padding and put in front afterwards: -7 with four zeros gives
    // -0007.
    if (digitos.size() < zeros) digitos = QString(zeros - digitos.size(), u'0') + digitos;
    if (numero < 0) digitos.prepend(u'-');
    return antes + digitos + depois;
}

QString Cls2004Numeracao::FormatarNumeroSql(const QString& numeroSql, const QString& mascara, int largura, QVariantList& p)
{
    // The same formatting done by the database, as an expression whose values are appended to p.
    // numeroSql enters the statement as it stands, so it must be an SQL expression written by the
    // program, with no placeholder of its own, or the values would shift. The parts of the mask
    // always travel as parameters.
    QString antes, depois;
    int zeros = 0;
    if (!partesMascara(mascara, antes, depois, zeros)) {
        // This branch has one placeholder and so adds one value, already cut to the width. The
        // other has four, filled in the order in which they stand in the text: prefix, zeros
        // twice, suffix.
        p << antes.left(largura);
        return QStringLiteral("COALESCE(CAST(? AS TEXT), '')");
    }
    // lpad cuts a longer text to its width: a longer number is printed whole.
    p << antes << qlonglong(zeros) << qlonglong(zeros) << depois;
    // An empty text may bind as NULL, which would make the whole NULL.
    return QStringLiteral("LEFT(COALESCE(CAST(? AS TEXT), '') || CASE WHEN LENGTH(%1) < CAST(? AS INTEGER) THEN LPAD(%1, CAST(? AS INTEGER), '0') ELSE %1 END "
                          "|| COALESCE(CAST(? AS TEXT), ''), %2)")
        .arg(QStringLiteral("CAST(%1 AS TEXT)").arg(numeroSql), QString::number(largura));
}

QString Cls2004Numeracao::SerieFechada() const
{
    // An empty text means that nothing stops the numbering. A type that does not sign gets it
    // whatever its status, and so does a remote one, which lost its signing flag in the load.
    if (!m_SAFTAssinarProperty || m_SerieStatusAT != CopiaSeguranca::kEstadoSerieFechada) return {};
    return QStringLiteral("Série %1 %2 fechada: a reposição de uma cópia de segurança removeu documentos dela já impressos. "
                          "Para vender com este tipo de documento crie uma série nova, com o seu próprio código de validação "
                          "da AT (ATCUD): «Configurar Empresa», separador «Séries».")
        .arg(m_SAFTSigla, m_SAFTSerie);
}

namespace {
// Which sale point, login and session held it: what the refusal and the series screen show.
QString quemReteve(const QString& posto, const QString& login, const QString& sessao)
{
    // Absent parts leave no trace: post P1 with login caixa and no session gives "P1 (login caixa
    // do servidor)", and a post alone gives just its name.
    QStringList de;
    if (!login.isEmpty()) de << QStringLiteral("login %1 do servidor").arg(login);
    if (!sessao.isEmpty()) de << QStringLiteral("sessão: %1").arg(sessao);
    return (posto.isEmpty() ? QStringLiteral("(sem nome)") : posto) + (de.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(de.join(QStringLiteral(", "))));
}
} // namespace

QString Cls2004Numeracao::SerieRetida(db::Connection& cn, qint32 idTipoDoc)
{
    // An empty text means that the series is not held. Callers have to expect a database error
    // here, which TomaNovoNumero catches.
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT t.CodTipoDoc, t.SerieTipoDoc, r.PostoRetida, r.UltimoRetida, r.ContadorRetida, r.DataRetida, "
                                                     "t.SAFTTipoDoc, r.LoginRetida, r.SessaoRetida FROM SerieRetida r JOIN TipoDocumento t ON t.IdTipoDoc = r.IdTipoDoc "
                                                     "WHERE r.IdTipoDoc = ?"),
                                      {idTipoDoc});
    if (rs.Eof()) return {};
    // Named as its documents are ("FS A"), as the closed series' refusal names it.
    const QString sigla = SiglaSaft(rs.Value(6).toInt());
    const QString serie = ((sigla.isEmpty() ? rs.Text(0).trimmed() : sigla) + u' ' + rs.Text(1).trimmed()).trimmed();
    const qint64 ultimo = rs.Value(3).toLongLong(), contador = rs.Value(4).toLongLong();
    // The two numbers tell two findings apart. Last printed 120 with the counter at 115 means that
    // documents up to 120 are absent from the database; 118 against 118 means that the number was
    // already issued and a record was set back.
    const QString achado = ultimo > contador
                               ? QStringLiteral("números dela até ao n.º %1 que imprimiu e a base de dados não tem (a base de dados ia no n.º %2)").arg(ultimo).arg(contador)
                               : QStringLiteral("o n.º %1 dela já emitido, e o registo dos números emitidos ou a base de dados postos atrás").arg(ultimo);
    return QStringLiteral("Série %1 retida: o posto %2 encontrou em %3 %4. Nenhum posto vende nela até um supervisor decidir, em «Configurar Empresa», "
                          "separador «Séries»: se os números se perderam, crie a série nova que a substitui, com o seu próprio código de validação da "
                          "AT (ATCUD); se o achado estava errado, levante a retenção com a sua senha.")
        .arg(serie, quemReteve(rs.Text(2).trimmed(), rs.Text(7).trimmed(), rs.Text(8).trimmed()), rs.Text(5).trimmed(), achado);
}

QString Cls2004Numeracao::OrigemRetencao(db::Connection& cn, qint32 idTipoDoc)
{
    // Read without throwing: the series screen lists what it can.
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT PostoRetida, LoginRetida, SessaoRetida, DataRetida FROM SerieRetida WHERE IdTipoDoc = ?"), {idTipoDoc});
    if (!rs.ok() || rs.Eof()) return {};
    return QStringLiteral("pelo posto %1 em %2").arg(quemReteve(rs.Text(0).trimmed(), rs.Text(1).trimmed(), rs.Text(2).trimmed()), rs.Text(3).trimmed());
}

QString Cls2004Numeracao::GerarChaveSerie(const QString& serie, int tipoSaft, const QString& codValidacao, int status,
                                          qint32 idTipoDoc)
{
    // Without a validation code there is nothing to seal, and the empty result says so.
    if (codValidacao.trimmed().isEmpty()) return {};
    // Series "A", type 2, code "X" and status 1 give "A2X1", sealed together with the type's id.
    // Order and spelling are part of the seal: changing either, or adding a separator, gives each
    // series a different one from the same data.
    const QString texto = serie + QString::number(tipoSaft) + codValidacao + QString::number(status);
    return SeloSerie::CodigoSeguranca(texto, QString::number(idTipoDoc));
}

// ---------------------------------------------------------------- numbering

bool Cls2004Numeracao::AssociadoNaoCliente()
{
    // Also true when the associated type does not exist, since no row matches. That case is then
    // met in TomaNovoNumero, when the counter statement finds no row.
    return !adoNum_->Existe(QStringLiteral("SELECT 1 FROM TipoDocumento WHERE IdTipoDoc = ? AND DestTipoDoc = 1"), {m_DocAssociado});
}

bool Cls2004Numeracao::CaracteresSerieValidos(const QString& serie)
{
    // Plain ASCII letters and digits only: an accent, a space or a slash refuses the series. An
    // empty text passes, which is why the caller tests for a blank series first.
    for (QChar c : serie) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))) return false;
    }
    return true;
}

ResultadoDe<qint32> Cls2004Numeracao::CarregaNovoNumero(const QDate& DataDocumento)
{
    // Joins the two steps for a caller that wants just the number. Whoever runs the statement
    // himself must hand its row to TomaNovoNumero on this same object, before another number is
    // asked for.
    const ResultadoDe<db::Connection::Instrucao> contador = NovoNumeroSql(DataDocumento);
    if (!contador) return contador.resultado();
    try {
        return TomaNovoNumero(adoNum_->QueryFixa(contador->sql, contador->params), DataDocumento);
    } catch (const db::DbError& e) {
        return falhaGerar(e.description());
    }
}

ResultadoDe<db::Connection::Instrucao> Cls2004Numeracao::NovoNumeroSql(const QDate& DataDocumento)
{
    // Cleared first, so a refusal does not leave the number of the previous document behind.
    m_NumeroGerado = 0;
    if (!adoNum_ || !adoNum_->IsOpen()) return falhaGerar(kSemLigacao);
    // Counted under entity 0, the document would share one counter with every entity-less
    // document and its entity's signature chain would never find it.
    if (m_NumeraEntidade && m_EntidadeID <= 0)
        return Resultado::recusada(QStringLiteral("O tipo de documento %1 é numerado por entidade e o documento não tem entidade.").arg(m_CODIGO.trimmed()));
    // Source of the numbers: the type itself, or the type it borrows them from.
    qint32 origem = m_IdTipoDoc;
    if (m_DocAssociado >= 1) {
        // A signing type has to count in its own row. The associated type is tested in turn: one
        // whose DestTipoDoc is 1 is refused as a source of numbers.
        if (m_SAFTAssinarProperty)
            return Resultado::recusada(QStringLiteral("Documento certificado não pode ter numeração associada."));
        try {
            if (!AssociadoNaoCliente())
                return Resultado::recusada(QStringLiteral("Documento de numeração associada não pode ser certificado."));
        } catch (const db::DbError& e) {
            return falhaGerar(e.description());
        } catch (const platform::VbError& e) {
            return falhaGerar(e.description());
        }
        origem = m_DocAssociado;
    }
    // Remembered because TomaNovoNumero must ask about the row that holds the counter, which is
    // not always the document's own type.
    origemNumero_ = origem;
    // Has to come before the test of characters, which would let an empty series through.
    if (m_SAFTAssinarProperty && m_SAFTSerie.trimmed().isEmpty())
        return Resultado::recusada(QStringLiteral("Documento com assinatura mas sem série definida."));
    if (m_SAFTAssinarProperty && !CaracteresSerieValidos(m_SAFTSerie))
        return Resultado::recusada(QStringLiteral("Documento com assinatura e com carateres inválidos na série."));
    if (const QString fechada = SerieFechada(); !fechada.isEmpty()) return Resultado::recusada(fechada);

    if (m_TipoEntidade == 1) {
        const int t = m_TipoSaft;
        if (m_CCorrente) {
            // Codes 1 to 8, 11 and 27 pass in both kinds of document. 9, 10, 23 and 26 pass only
            // in current account, and a code such as 12 only outside it. This check applies to
            // entity type 1 alone.
            if (!((t >= 1 && t <= 11) || t == 23 || t == 26 || t == 27))
                return Resultado::recusada(QStringLiteral("Tipo de Documento SAFT não pode movimentar C.Corrente..."));
        } else if (t == 9 || t == 10 || t == 23 || t == 26) {
            return Resultado::recusada(QStringLiteral("Tipo de Documento SAFT não pode ser usado na Facturação..."));
        }
    }

    // The counter moves in the statement that checks the issue date against the source
    // row's validity and reads its destination: one round trip. Inside the caller's
    // transaction it locks the row until commit, so sale points queue here; one that
    // waited sees the counter its predecessor committed.
    return db::instrucaoNumera(*adoNum_, origem, dataSql(DataDocumento));
}

ResultadoDe<qint32> Cls2004Numeracao::TomaNovoNumero(const db::Recordset& rs, const QDate& DataDocumento)
{
    m_NumeroGerado = 0;
    if (!rs.ok()) return falhaGerar(rs.error());
    if (rs.RecordCount() < 1) {
        // The update matched nothing: the date, or a row gone since the type was loaded (asked
        // only now, on the way out, so a sale pays no round trip for it).
        try {
            // The causes are told apart from the most specific to the last one left: a held
            // series, then a type that is gone, and only then the date, which is concluded and not
            // tested again here.
            if (const QString retida = SerieRetida(*adoNum_, origemNumero_); !retida.isEmpty()) return Resultado::recusada(retida);
            if (!adoNum_->Existe(QStringLiteral("SELECT 1 FROM TipoDocumento WHERE IdTipoDoc = ?"), {origemNumero_}))
                return Resultado::recusada(QStringLiteral("TIPO DE Documento NÃO ENCONTRADO.") + QChar(13)
                                           + QStringLiteral("(Numeração de Documentos, Ocorrência Nº 102 )"));
        } catch (const db::DbError& e) {
            return falhaGerar(e.description());
        }
        return Resultado::recusada(QStringLiteral("Data de emissão fora da validade definida no tipo de documento."));
    }
    // A counter without a value stays without one (NULL + 1): no number is given from it.
    if (rs.Value(QStringLiteral("NumUltDoc")).isNull()) {
        m_NumeroGerado = 1;
        return Resultado::falha(Falha::Conflito, QStringLiteral("FALHA AO GERAR Nº SEQUÊNCIAL PARA Documento") + QChar(13)
                                                     + QStringLiteral("(Numeração de Documentos, Ocorrência Nº 101 )"));
    }
    try {
        // Held in a local until the second counter has answered, and only then stored in
        // m_NumeroGerado.
        const qint32 n = qint32(rs.Long(QStringLiteral("NumUltDoc")));
        // Taken from the returned row before the entity counter runs, because it is part of that
        // counter's key.
        m_TipoEntidade = qint16(rs.Long(QStringLiteral("DestTipoDoc")));
        Resultado r;
        // Entity comes before month: a type with both options moves just the entity counter.
        if (m_NumeraEntidade) r = CarregaNumeroEntidade();
        else if (m_NumeraMensal) r = CarregaNumeroMes(DataDocumento);
        m_NumeroGerado = n;
        // The type's counter has already moved by now, and m_NumeroGerado is filled even though
        // the second counter failed. The caller must go by the result and undo its transaction, or
        // the number stays used.
        if (!r) return r;
        return n;
    } catch (const db::DbError& e) {
        return falhaGerar(e.description());
    } catch (const platform::VbError& e) {
        return falhaGerar(e.description());
    }
}

Resultado Cls2004Numeracao::CarregaNumeroEntidade()
{
    const QString hoje = dataSql(platform::Hoje());
    try {
        // The key uses the document's own type even when the main number is borrowed from another,
        // so each type keeps its own count for an entity.
        const QVariantList chave{m_IdTipoDoc, m_EntidadeID, m_TipoEntidade};
        const db::Recordset rs = adoNum_->Query(
            QStringLiteral("SELECT UltNumeroDoc FROM NumeraDoc WHERE IdTipoDoc = ? AND IdEntidade = ? AND TipoEntidade = ?"), chave);
        // The first document for this entity creates the row with 1 already used, so the next one
        // reads 1 and takes 2.
        if (rs.Eof()) {
            const long long k = adoNum_->Exec(
                QStringLiteral("INSERT INTO NumeraDoc (TipoEntidade, IdEntidade, IdTipoDoc, UltNumeroDoc, Registo, ControloUser, ControloData) "
                               "VALUES (?, ?, ?, 1, ?, ?, ?)"),
                {m_TipoEntidade, m_EntidadeID, m_IdTipoDoc, hoje, CodigoUtilizador(), hoje});
            if (k == 1) {
                m_NumeroGeradoEntidade = 1;
                return {};
            }
            m_NumeroGeradoEntidade = -1;
            return Resultado::recusada(QStringLiteral("FALHA AO REGISTAR NUMERAÇÃO PARA ESTA ENTIDADE") + QChar(13)
                         + QStringLiteral("(Numeração por Entidades Ocorrência Nº002 )"));
        }
        const qint32 a = qint32(rs.Long(QStringLiteral("UltNumeroDoc")));
        // The value just read is part of the condition. If 41 was read, 42 is written only while
        // the row still holds 41; when another session got there first, no row matches and the
        // document is refused instead of repeating a number. The order of the values follows the
        // placeholders: new number, key, old number.
        if (adoNum_->Exec(QStringLiteral("UPDATE NumeraDoc SET UltNumeroDoc = ? WHERE IdTipoDoc = ? AND IdEntidade = ? AND TipoEntidade = ? AND UltNumeroDoc = ?"),
                          QVariantList{a + 1} + chave + QVariantList{a}) == 1) {
            m_NumeroGeradoEntidade = a + 1;
            return {};
        }
        // Here -1 marks that no entity number was given. There is no second attempt, unlike in
        // CarregaNovoProcessamento.
        m_NumeroGeradoEntidade = -1;
        return Resultado::recusada(QStringLiteral("FALHA AO ACTUALIZAR NUMERAÇÃO PARA ESTA ENTIDADE") + QChar(13)
                     + QStringLiteral("(Numeração por Entidades Ocorrência Nº001)"));
    } catch (...) {
        return falhaEmCurso(QStringLiteral("FALHA AO OBTER Nº SEQ. PARA ESTA ENTIDADE") + QChar(13)
                            + QStringLiteral("(Numeração por Entidades Ocorrência Nº003)"));
    }
}

Resultado Cls2004Numeracao::CarregaNumeroMes(const QDate& data)
{
    const QString hoje = dataSql(platform::Hoje());
    try {
        // Year and month in one number: March 2024 gives 202403. It comes from the document's
        // date, not from today's, so a document dated in an earlier month goes on with that
        // month's count.
        m_AnoMesNumGerado = data.year() * 100 + data.month();
        const QVariantList chave{m_IdTipoDoc, m_AnoMesNumGerado};
        const db::Recordset rs = adoNum_->Query(
            QStringLiteral("SELECT UltNumeroDoc FROM NumeraDocMes WHERE IdTipoDoc = ? AND AnoMesDoc = ?"), chave);
        // A month without a row starts again at 1, which is how the monthly count restarts without
        // anything being reset.
        if (rs.Eof()) {
            const long long k = adoNum_->Exec(
                QStringLiteral("INSERT INTO NumeraDocMes (AnoMesDoc, IdTipoDoc, UltNumeroDoc, Registo, ControloUser, ControloData) "
                               "VALUES (?, ?, 1, ?, ?, ?)"),
                {m_AnoMesNumGerado, m_IdTipoDoc, hoje, CodigoUtilizador(), hoje});
            if (k == 1) {
                m_NumGeradoMes = 1;
                return {};
            }
            m_NumGeradoMes = -1;
            return Resultado::recusada(QStringLiteral("FALHA AO REGISTAR NUMERAÇÃO MENSAL PARA ESTE DOCUMENTO") + QChar(13)
                         + QStringLiteral("(Numeração por mês - ocorrência Nº902 )"));
        }
        const qint32 a = qint32(rs.Long(QStringLiteral("UltNumeroDoc")));
        // The same guard as in the entity counter: the row moves only if it still holds the number
        // read above, and a lost race refuses the document.
        if (adoNum_->Exec(QStringLiteral("UPDATE NumeraDocMes SET UltNumeroDoc = ? WHERE IdTipoDoc = ? AND AnoMesDoc = ? AND UltNumeroDoc = ?"),
                          QVariantList{a + 1} + chave + QVariantList{a}) == 1) {
            m_NumGeradoMes = a + 1;
            return {};
        }
        m_NumGeradoMes = -1;
        return Resultado::recusada(QStringLiteral("FALHA AO ACTUALIZAR NUMERAÇÃO MENSAL PARA ESTE DOCUMENTO") + QChar(13)
                     + QStringLiteral("(Numeração por mês - ocorrência Nº901)"));
    } catch (...) {
        return falhaEmCurso(QStringLiteral("FALHA AO OBTER Nº SEQ. MENSAL PARA DOCUMENTO") + QChar(13)
                            + QStringLiteral("(Numeração por mês - ocorrência Nº903)"));
    }
}

ResultadoDe<qint32> Cls2004Numeracao::CarregaNovoProcessamento()
{
    m_ProcessamentoGerado = 0;
    const QString semLigacao = QStringLiteral("Não foi possível estabelecer a ligação.");
    if (!adoNum_ || !adoNum_->IsOpen()) return Resultado::falha(Falha::Motor, semLigacao);
    try {
        // Retried until this sale point's update wins. A counter that is null counts as 0 on
        // both sides, and a row removed meanwhile ends the loop, so neither can spin forever.
        for (;;) {
            const db::Recordset rs = adoNum_->Query(
                QStringLiteral("SELECT NumSeqProcDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {m_IdTipoDoc});
            if (rs.Eof()) return Resultado::recusada(kNaoExiste);
            // Reading 7 makes 8 the candidate, and the update below expects to find 7. If another
            // sale point has already written 8, nothing is updated and the next turn reads 8 and
            // tries 9.
            const qint32 a = qint32(rs.Long(QStringLiteral("NumSeqProcDoc")) + 1);
            if (db::avancaProcessamento(*adoNum_, m_IdTipoDoc, a - 1) == 1) {
                // Stored only after the update has won, so after a failure the field still holds
                // the 0 set on entry.
                m_ProcessamentoGerado = a;
                return a;
            }
        }
    } catch (...) {
        return falhaEmCurso(semLigacao);
    }
}
