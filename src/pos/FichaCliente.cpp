/*
 * Reads a customer record into plain arrays that mirror the card's controls, decides which of
 * those fields the personal-data rule lets change, and writes them back in one database unit. The
 * static tables tie each array index to a column, so reading and saving loop over the same
 * positions. A read also keeps the customer's id, change mark and tax number, which the next save
 * uses to find the row, detect a change made elsewhere and tell a new tax number from an old one.
 * AplicaRGPD must run before a save for its locks to count, since it fills the flags that choose
 * the text columns written. The list query at the end uses none of the card's state.
 */
#include "pos/FichaCliente.h"
#include "base/RotinasDocumento.h"

#include "base/Configurar.h"
#include "base/RotinasCodigos.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasFiscais.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"

#include <cmath>

using DV2004RotinasBase::SQLTexto;

// The position is the contract: EcrTxt, LimiteTxt and GravaCampo use the same index, CampoRGPD
// holds these indexes as values, and the code reads the tax number directly as index 4. Moving an
// entry means changing all of them together.
const std::array<const char*, FichaCliente::NTxt> FichaCliente::TagTxt = {
    "NomeEntidade", "MoraEntidade", "LocaEntidade", "CPostalEntidade", "NCTREntidade", "TeleEntidade",
    "PaginaWebEntidade", "TeleOutrosEntidade", "TelemovelEntidade", "FaxEntidade", "ObsEntidade", "EMailEntidade"};
// Longest text saved for each box, in TagTxt order; GravarFicha cuts to it without telling the
// operator.
const std::array<int, FichaCliente::NTxt> FichaCliente::LimiteTxt = {50, 50, 50, 50, 15, 20, 30, 20, 20, 20, 250, 50};
// Index 2 has no column: it reads as 0 and is left out of the save. Index 1 marks a private
// customer and index 6 the forget request, both used by number below.
const std::array<const char*, FichaCliente::NFlag> FichaCliente::TagFlag = {
    "ActivaEntidade", "ParticularEntidade", "", "St1Entidade", "St2Entidade", "FichaActEntidade", "OFFEntidade", "SignDocEntidade"};
const std::array<const char*, FichaCliente::NRGPD> FichaCliente::TagRGPD = {"RGPD1Entidade", "RGPD2Entidade", "RGPD3Entidade", "RGPD4Entidade"};
// The empty last tag is the country, which MostraCampos and GravarFicha handle apart from the
// loops because it needs both an id and a code.
const std::array<const char*, FichaCliente::NCombo> FichaCliente::TagCombo = {"IdTipoCliente", "IdZonaEntidade", "IdVendedor", "IdModPag", ""};
const std::array<const char*, FichaCliente::NList> FichaCliente::TagList = {"TipoPvpEntidade", "MoedaBase"};
// Maps a rule field to a box in TagTxt: field 0 is box 5, the telephone, and field 10 is box 0,
// the name. Boxes 4 (tax number) and 10 (notes) do not appear, so the rule never locks them.
const std::array<int, 14> FichaCliente::CampoRGPD = {5, 7, 8, 9, 6, 11, -1, -1, -1, -1, 0, 1, 2, 3};

namespace {
QString S(const char* t) { return QString::fromLatin1(t); }
// Whole values are written without decimals and others with four, with a comma as decimal mark for
// SQLNumero: 12 gives "12" and 12.5 gives "12,5000".
QString numero(double v)
{
    return DV2004RotinasBase::SQLNumero(QString::number(v, 'f', std::floor(v) == v ? 0 : 4).replace(u'.', u','));
}
} // namespace

// Resets the values to those of a blank customer but leaves the change flags, GravaCampo and
// EcrListCount alone; PreparaNovo sets the flags.
void FichaCliente::LimpaCampos(const QString& codigo)
{
    EcrCodigo = codigo;
    for (QString& t : EcrTxt) t.clear();
    EcrData = {DataTrabalho, DataTrabalho};
    EcrQuant0 = 0;
    EcrFlag.fill(0);
    EcrFlag[0] = 1; // active
    ChkRGPD.fill(0);
    for (Combo& c : EcrCombo) c = {};
    // GravarFicha looks the country up again from the code "PT", so the id "0" here is not what
    // gets stored.
    EcrCombo[4] = {QStringLiteral("0"), QStringLiteral("PT")};
    EcrListIndex.fill(0);
    EcrListIndex[1] = 1; // currency: euros
    lblUser0 = Utilizador;
    lblUser1 = DataTrabalho.toString(QStringLiteral("yyyy-MM-dd"));
    IdEntidadeFicha = 0;
    MarcaFicha = 0;
    NIFBloqueado = false;
    // With no kept number, whatever tax number is entered later differs from it and gets the
    // strict check.
    NIFGuardado.clear();
}

void FichaCliente::PreparaNovo(const QString& codigo)
{
    LimpaCampos(codigo);
    DadosAlterados = CodigoDigitado = PedidoAlterarCodigo = false;
    FichaNova = true;
}

// Needs a recordset standing on a row of CarregaFicha's query, because CodigoPais is an alias made
// there and not a column of the customer table. Clears the change flags last, so the card counts
// as unmodified.
void FichaCliente::MostraCampos(const db::Recordset& r)
{
    EcrCodigo = r.Text("CodEntidade").trimmed();
    for (int i = 0; i < NTxt; ++i) EcrTxt[i] = r.Text(S(TagTxt[i]));
    EcrData[0] = DataTrabalho;
    // Only the first ten characters are parsed, so a time part is ignored: "2024-03-05 00:00:00"
    // gives 5 March 2024. An empty or unreadable date falls back to the working date.
    const QDate off = QDate::fromString(r.Text("DtOFFEntidade").left(10), QStringLiteral("yyyy-MM-dd"));
    EcrData[1] = off.isValid() ? off : DataTrabalho;
    EcrQuant0 = r.Dbl("DescBaseEntidade");
    for (int i = 0; i < NFlag; ++i) EcrFlag[i] = *TagFlag[i] ? int(r.Long(S(TagFlag[i]))) : 0;
    for (int i = 0; i < NRGPD; ++i) ChkRGPD[i] = int(r.Long(S(TagRGPD[i])));
    for (int i = 0; i < NCombo - 1; ++i) EcrCombo[i] = {r.Text(S(TagCombo[i])), QString()};
    EcrCombo[4] = {r.Text("IdPais"), r.Text("CodigoPais")};
    for (int i = 0; i < NList; ++i) EcrListIndex[i] = int(r.Long(S(TagList[i])));
    lblUser0 = r.Text("ControloUser");
    lblUser1 = r.Text("ControloData");
    IdEntidadeFicha = qint32(r.Long("IdEntidade"));
    // Trimmed because GravarFicha compares it with the trimmed box; otherwise a stored blank would
    // make an untouched number look newly typed.
    NIFGuardado = EcrTxt[4].trimmed();
    MarcaFicha = r.Long("MarcaEntidade");
    DadosAlterados = CodigoDigitado = PedidoAlterarCodigo = FichaNova = false;
}

// False means either a failed read or no such customer. In the second case, with preencher, the
// card has become a new record, so FichaNova tells the two apart.
bool FichaCliente::CarregaFicha(bool preencher)
{
    NIFBloqueado = false;
    QString codigo = EcrCodigo;
    while (codigo.endsWith(u' ')) codigo.chop(1);
    // The left join keeps a customer whose country id has no row in Paises and shows it as PT. A
    // country with a blank IsoPais shows its CodPais instead.
    const db::Recordset r = AdoFicha->OpenRecordset(
        QStringLiteral("SELECT E.*, CASE WHEN P.IdPais IS NULL THEN 'PT' ELSE CASE WHEN LENGTH(TRIM(COALESCE(P.IsoPais, ''))) = 0 THEN P.CodPais "
                       "ELSE P.IsoPais END END AS CodigoPais FROM Cliente AS E LEFT JOIN Paises AS P ON E.IdPais = P.IdPais WHERE E.CodEntidade = ")
        + SQLTexto(codigo));
    if (!r.ok()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO LER O CLIENTE"), AdoFicha->lastErrorNumber(), AdoFicha->lastError());
        return false;
    }
    if (!r.Eof()) {
        if (preencher) MostraCampos(r);
        // Under the fiscal rule a customer with documents keeps the tax number they carry
        // (the final consumer's number locks nothing).
        if (config::configBase().Circulado51000()) {
            // Taken from the record and not from EcrTxt, so the lock is also right when the card
            // was not filled.
            const QString nif = r.Text(QStringLiteral("NCTREntidade")).trimmed();
            if (!nif.isEmpty() && nif != u"999999990") {
                // Movements that cannot be looked up lock the number: it is told, not guessed free.
                const platform::ResultadoDe<bool> mov =
                    Brel2004Rotinas::EntidadeComMovimentos(long(r.Long(QStringLiteral("IdEntidade"))), *AdoFicha);
                if (!mov)
                    DV2004RotinasBase::MostraErroDe(mov.resultado().texto(), AdoFicha->lastErrorNumber(), mov.resultado());
                NIFBloqueado = !mov || *mov;
            }
        }
        return true;
    }
    if (preencher) PreparaNovo(codigo);
    return false;
}

// Each mapped field has a configured code: 0 is always locked, 1 to 4 follow the matching consent
// box, 5 is open. A forget request closes them all. For example, code 2 on field 0 opens the
// telephone box only while ChkRGPD[1] is ticked. Customers not marked private keep every box open.
FichaCliente::EstadoRGPD FichaCliente::AplicaRGPD(const config::ConfigBase& cfg, bool permissao513)
{
    EstadoRGPD e;
    e.campo.fill(true);
    const QString pais = EcrCombo[4].codigo.compare(QStringLiteral("PT"), Qt::CaseInsensitive) == 0 ? QStringLiteral("PT") : QString();
    const QString nif = EcrTxt[4].trimmed();
    PedidoEsquecer = Ticked(EcrFlag[6]);
    const bool final_ = Ticked(EcrFlag[1]);
    e.destaque = PedidoEsquecer;
    const bool permitido[6] = {false, Ticked(ChkRGPD[0]) && !PedidoEsquecer, Ticked(ChkRGPD[1]) && !PedidoEsquecer,
                               Ticked(ChkRGPD[2]) && !PedidoEsquecer, Ticked(ChkRGPD[3]) && !PedidoEsquecer, !PedidoEsquecer};
    e.activo = !PedidoEsquecer;
    for (int n = 0; n < 14; ++n) {
        const int caixa = CampoRGPD[n];
        if (caixa < 0) continue;
        bool pode = true;
        if (final_) {
            const int codigo = cfg.RGPDCampos(n);
            // The range test comes first, as it guards the index into the six entries.
            pode = codigo >= 0 && codigo <= 5 && permitido[codigo]; // an unknown code locks the field
        }
        // A locked box is also left out of the column list GravarFicha builds, so what it shows is
        // not written.
        GravaCampo[caixa] = pode;
        e.campo[caixa] = pode;
    }
    for (int k = 0; k < NRGPD; ++k) e.consentimento[k] = final_ && cfg.RGPDAutorizaON(k) && !PedidoEsquecer;
    // The private-customer frame opens only on a new card or with the permission, and never during
    // a forget request.
    e.clienteFinal = !PedidoEsquecer && (!DV2004RotinasBase::NIFParticular(pais, nif) || cfg.IgnoraRGPD_NIFCF) && (FichaNova || permissao513);
    return e;
}

// Works in three stages: checks that may show messages, the building of one statement, then the
// unit that runs it. Inside the unit a refusal is only noted in recusa and is shown after the
// block has closed.
bool FichaCliente::GravarFicha(bool novo)
{
    const QString nif = EcrTxt[4].trimmed();
    const QString pais = EcrCombo[4].codigo.toUpper();
    const bool particular = Ticked(EcrFlag[1]);
    // The checks read before the unit begins: no message while it is open.
    if (particular && (nif.startsWith(u'5') || nif.startsWith(u'8') || (nif.startsWith(u'9') && !nif.startsWith(QStringLiteral("99"))))) {
        // 501234567 and 912345678 end here for a private customer, while 999999990 passes because
        // it starts with 99.
        RotinasPosto::MostraMsgBox(QStringLiteral("Cliente indicado como particular mas com NIF a começar po 5, 8 ou 9!"), 16, QString());
        return false;
    }
    // A NIF typed here that no document could carry is refused as the payment screen refuses
    // it; one a card already held is only said (the card stays editable).
    if (pais == u"PT" && !nif.isEmpty()) {
        const QString recusa = DV2004RotinasBase::RecusaNIFDocumento(pais, nif);
        if (!recusa.isEmpty() && (novo || nif != NIFGuardado)) {
            RotinasPosto::MostraMsgBox(recusa, 16, QString());
            return false;
        }
        if (!recusa.isEmpty())
            RotinasPosto::MostraMsgBox(QStringLiteral("Atenção: NIF inválido, o dígito de controlo não confere! O cliente é gravado com este NIF."), 48,
                                       QString());
    }
    long idPais = 0;
    try {
        idPais = DV2004RotinasBase::IdPaisCodigo(*AdoFicha, pais);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO GRAVAR OS DADOS"), e.number(), e.description());
        return false;
    }
    if (idPais == -1) {
        RotinasPosto::MostraMsgBox(QStringLiteral("País indicado não existe na respectiva tabela!"), 16, QString());
        return false;
    }
    // Country id 0 is a valid answer of the lookup, stored with nationality 0; any other country
    // found gives 1. Only -1 means unknown.
    const int nacionalidade = idPais == 0 ? 0 : 1;

    // The two lists run in parallel: entry i of vals belongs to entry i of cols. Adding through
    // junta keeps them in step for both the INSERT and the UPDATE.
    QStringList cols, vals;
    auto junta = [&](const QString& c, const QString& v) {
        cols << Configurar::NomeCampoSQL(c);
        vals << v;
    };
    for (int i = 0; i < NTxt; ++i)
        if (GravaCampo[i]) junta(S(TagTxt[i]), SQLTexto(EcrTxt[i].left(LimiteTxt[i])));
    junta(QStringLiteral("ControloUser"), SQLTexto(Utilizador));
    junta(QStringLiteral("ControloData"), DV2004RotinasBase::SQLData(QDate::currentDate()));
    junta(QStringLiteral("DtOFFEntidade"), DV2004RotinasBase::SQLData(EcrData[1].isValid() ? EcrData[1] : DataTrabalho));
    junta(QStringLiteral("DescBaseEntidade"), numero(EcrQuant0));
    for (int i = 0; i < NFlag; ++i)
        if (*TagFlag[i]) junta(S(TagFlag[i]), QString::number(Ticked(EcrFlag[i]) ? 1 : 0));
    // Consents are kept only for a private customer; for others the four columns are written as 0
    // even if the boxes are ticked.
    for (int i = 0; i < NRGPD; ++i) junta(S(TagRGPD[i]), QString::number(particular && Ticked(ChkRGPD[i]) ? 1 : 0));
    for (int i = 0; i < NCombo; ++i)
        if (*TagCombo[i]) junta(S(TagCombo[i]), DV2004RotinasBase::SQLNumero(DV2004RotinasBase::TextoParaMoeda(EcrCombo[i].valor).toString()));
    // A list with no rows loaded has no meaningful index, so its column is left out and an update
    // keeps the stored value.
    for (int i = 0; i < NList; ++i)
        if (EcrListCount[i] > 0) junta(S(TagList[i]), QString::number(std::abs(EcrListIndex[i])));

    QString codigo = EcrCodigo;
    while (codigo.endsWith(u' ')) codigo.chop(1);
    const QString tabela = Configurar::NomeCampoSQL(QStringLiteral("Cliente"));
    QString sql;
    if (novo) {
        // The arg calls apply to the last literal alone, so a percent sign in the customer's own
        // text is not taken for a placeholder.
        sql = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" ( CodEntidade, ") + cols.join(QStringLiteral(", "))
            + QStringLiteral(", NacionalidadeEntidade, Idpais, IvaIsentoEntidade ) VALUES ( ") + SQLTexto(codigo.left(10)) + QStringLiteral(", ")
            + vals.join(QStringLiteral(", ")) + QStringLiteral(", %1, %2, 0) ").arg(nacionalidade).arg(idPais);
    } else {
        sql = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET CodEntidade = ") + SQLTexto(codigo.left(10));
        for (int i = 0; i < cols.size(); ++i) sql += QStringLiteral(", ") + cols[i] + QStringLiteral(" = ") + vals[i];
        // The mark is both tested and raised. If two sale points read mark 7, the first save makes
        // it 8 and the second finds no row with 7, so it changes nothing.
        sql += QStringLiteral(", NacionalidadeEntidade = %1, IdPais = %2, MarcaEntidade = MarcaEntidade + 1 WHERE IdEntidade = %3 AND MarcaEntidade = %4")
                   .arg(nacionalidade).arg(idPais).arg(IdEntidadeFicha).arg(MarcaFicha);
    }

    QString recusa;
    QString codigoFinal = codigo;
    {
        // The block limits the unit's life: it is closed before either message below appears, so
        // no lock waits on the operator.
        db::Transaccao t(*AdoFicha);
        bool ok = t.ok();
        qint32 id = IdEntidadeFicha;
        if (ok) {
            const long long n = AdoFicha->Execute(sql);
            ok = n >= 0;
            // Zero rows is no database error; it means the id and mark no longer match, so it gets
            // its own message.
            if (ok && !novo && n == 0) {
                recusa = QStringLiteral("Este cliente foi alterado noutro posto depois de lido. Anule e repita a alteração.");
                ok = false;
            }
            if (ok && novo) {
                // The id is known only after the insert, and the automatic code below needs it.
                id = qint32(AdoFicha->LastIdentity(QStringLiteral("Cliente"), QStringLiteral("IdEntidade")));
                ok = id > 0;
            }
        }
        // The automatic code, given to the row this insert made.
        if (ok && novo && CodAutoCli) {
            // Different bounds ask for the next code in that range, and an empty answer fails the
            // save. Equal bounds, including both empty, build the code from the row's id.
            if (CodCliInf != CodCliSup) {
                codigoFinal = RotinasPosto::ProximoCodigoCliente(*AdoFicha, CodCliInf, CodCliSup);
                ok = !codigoFinal.isEmpty()
                    && AdoFicha->Execute(QStringLiteral("UPDATE Cliente SET CodEntidade = %1 WHERE IdEntidade = %2").arg(SQLTexto(codigoFinal)).arg(id)) == 1;
            } else {
                // Id 42 gives C000042. Only the last six digits are kept, so 1234567 gives
                // C234567, which an earlier row may already hold; the count below catches that.
                codigoFinal = QStringLiteral("C") + QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')).right(6);
                ok = AdoFicha->Execute(QStringLiteral("UPDATE Cliente SET CodEntidade = %1 WHERE IdEntidade = %2").arg(SQLTexto(codigoFinal)).arg(id)) == 1;
            }
            // Another sale point that took the same code first wins; this save is refused.
            if (ok) {
                // Runs after the row has its code, hence the exclusion of its own id. An invalid
                // result means the count could not be read and fails the save too.
                const QVariant outros = AdoFicha->Scalar(QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE CodEntidade = ? AND IdEntidade <> ?"), {codigoFinal, id});
                if (!outros.isValid()) ok = false;
                else if (outros.toLongLong() > 0) {
                    recusa = QStringLiteral("O código ") + codigoFinal + QStringLiteral(" foi atribuído noutro posto. Grave de novo.");
                    ok = false;
                }
            }
        }
        // The card takes the final code and id only once the commit succeeds, so a failed save can
        // be retried as it stands. MarcaFicha still holds the old mark after an update; the card
        // must be read again before another save.
        if (ok && t.Commit()) {
            EcrCodigo = codigoFinal;
            IdEntidadeFicha = id;
            return true;
        }
    }
    if (!recusa.isEmpty()) RotinasPosto::MostraMsgBox(recusa, 16, QString());
    else DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO GRAVAR OS DADOS"), AdoFicha->lastErrorNumber(), AdoFicha->lastError());
    return false;
}

bool FichaCliente::ExecutaGravar()
{
    if (!FichaVisivel) return false;
    // Kept beforehand because CarregaFicha changes FichaNova in either direction.
    const bool eraNovo = FichaNova;
    if (!GravarFicha(FichaNova)) return false;
    // Read back: the stored values, the id and the change mark.
    if (!CarregaFicha(true)) return eraNovo ? false : true;
    DadosAlterados = CodigoDigitado = PedidoAlterarCodigo = FichaNova = false;
    return true;
}

// Builds the text only and runs nothing. Each filter adds its own AND to a WHERE that is always
// present, so any of them can be absent.
QString FichaCliente::SQLLista(int filtroST, const QString& filtroVista, int pesquisa, const QString& texto)
{
    QString sql = QStringLiteral(" SELECT IdEntidade, CodEntidade, NomeEntidade,  NCTREntidade, LocaEntidade, MoraEntidade, CPostalEntidade, "
                                 " ActivaEntidade, FichaActEntidade, TeleEntidade,  TeleOutrosEntidade, FaxEntidade, TelemovelEntidade, "
                                 " EmailEntidade, PaginaWebEntidade, ObsEntidade,  ST1Entidade, St2Entidade, TipoPvpEntidade, "
                                 " E.Controlodata, E.ControloUser, E.Registo,  CodZona, DescZona, CodTipoCliente, T.DescTipoCliente AS DesTipoCliente, "
                                 "ParticularEntidade  FROM ")
        + Configurar::NomeCampoSQL(QStringLiteral("Cliente"))
        + QStringLiteral(" AS E  LEFT JOIN Zona AS Z ON E.IdZonaEntidade = Z.IdZona  LEFT JOIN TipoCliente AS T ON E.IdTipoCliente = T.IdTipoCliente ");
    // The view's condition goes in as SQL, not as a quoted value, so it must be a valid expression
    // over these tables. The parentheses stop an OR inside it from bringing switched-off customers
    // back. A null OFFEntidade counts as not switched off.
    sql += filtroVista.trimmed().isEmpty() ? QStringLiteral("WHERE COALESCE(OFFEntidade,0) = 0 ")
                                           : QStringLiteral("WHERE COALESCE(OFFEntidade,0) = 0  AND ( ") + filtroVista + QStringLiteral(" )");
    if (filtroST >= 1 && filtroST <= 4) sql += QStringLiteral("AND ST%1Entidade <> 1 ").arg(filtroST);
    // Matches the text anywhere in the column. A blank search becomes '%%', which still drops rows
    // where the column is null; kind -1 adds no condition at all.
    const QString p = SQLTexto(u'%' + texto.trimmed() + u'%');
    switch (pesquisa) {
    case 0: sql += QStringLiteral("AND NomeEntidade LIKE ") + p; break;
    case 1: sql += QStringLiteral("AND NCTREntidade LIKE ") + p; break;
    case 2: sql += QStringLiteral("AND ( TeleEntidade LIKE ") + p + QStringLiteral(" OR TelemovelEntidade LIKE ") + p + QStringLiteral(" ) "); break;
    case 3: sql += QStringLiteral("AND EmailEntidade LIKE ") + p; break;
    case 4: sql += QStringLiteral("AND CodEntidade LIKE ") + p; break;
    default: break;
    }
    return sql + QStringLiteral(" ORDER BY E.IdEntidade");
}
