// The extra records of a document: annex texts and frames, loading and unloading places,
// paper documents it copies, tax-free data and fuel-tax line data. A side record is stored
// by an UPDATE keyed on the document (and the place kind), then an INSERT when it hit no row.
#include "base/RotinasFiscais.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/EditarDocSQL.h"

using DV2004RotinasBase::SQLTexto;
using EditarDocSQL::abre;
using EditarDocSQL::executa;
using platform::Resultado;

namespace {
// The order matches texto_[1] to texto_[6], shifted by one because this array starts at 0. The
// INSERT in GravarTextos spells out the same columns in the same order, so a change here must be
// made there too.
const char* const kExtrasColunasTexto[] = {"TextoA", "TextoB", "TextoC", "TextoD", "TextoE", "TextoF"};
} // namespace

// ---------------------------------------------------------------- texts and frames

void clsEditarDoc::CopiarTextos()
{
    // Both sides count from 1, so element 0 of texto_ is not filled here.
    for (int n = 1; n <= 6; ++n) texto_[size_t(n)] = docEmUso_->Notas(n);
}

Resultado clsEditarDoc::GravarTextos(qint32 DocID)
{
    return protegido(QStringLiteral("GRAVAR TEXTOS:"), [&]() -> Resultado {
        // Both the document type and the configuration must enable annex texts. Otherwise nothing
        // is written and the call still succeeds.
        if (!(docEmUso_->UsaTextosAnexos() && config::configBase().TextosActivos)) return {};
        const QString id = QString::number(DocID), data = EditarDocSQL::dataServidor(cn()), user = utilizadorSQL();
        QString sets;
        QStringList valores;
        for (int n = 1; n <= 6; ++n) {
            // The same quoted value goes into the SET list and into the VALUES list, so the update
            // and the insert store identical text.
            const QString v = SQLTexto(texto_[size_t(n)]);
            sets += (n > 1 ? QStringLiteral(", ") : QStringLiteral("  ")) + QString::fromLatin1(kExtrasColunasTexto[n - 1]) + QStringLiteral(" = ") + v;
            valores << v;
        }
        // Zero affected rows means the document has no annex row yet, and only then does the
        // INSERT run. Registo is set by the INSERT alone, so later updates change ControloData and
        // ControloUser but keep the first registration date.
        if (executa(cn(), QStringLiteral("UPDATE DocumentoAnexo SET ") + sets + QStringLiteral(", ControloUser = ") + user
                              + QStringLiteral(", ControloData = ") + data + QStringLiteral(" WHERE IdDocumento = ") + id) == 0)
            executa(cn(), QStringLiteral("INSERT INTO DocumentoAnexo (IdDocumento, TextoA, TextoB, TextoC, TextoD, TextoE, TextoF, "
                                         "Registo, ControloData, ControloUser) VALUES ( ")
                              + id + QStringLiteral(", ") + valores.join(QStringLiteral(", ")) + QStringLiteral(", ") + data
                              + QStringLiteral(", ") + data + QStringLiteral(", ") + user + QStringLiteral(" ) "));
        return {};
    });
}

Resultado clsEditarDoc::ProcessarMolduras(qint32 DocID)
{
    return protegido(QStringLiteral("PROC. MOLDURAS:"), [&]() -> Resultado {
        const QString id = QString::number(DocID);
        // This fragment ties a composition to the lines of this document that refer to it. It is
        // placed three times in the next statement, so both subqueries and the EXISTS test look at
        // the same lines.
        const QString linha = QStringLiteral("FROM LinhaDocumento AS L WHERE L.IdRefLinhaDoc = MolduraDoc.IdMDoc AND L.TipoRefLinhaDoc = 1 "
                                             "AND L.IdDocumento = ") + id;
        // MAX reduces several matching lines to one value, as a subquery in SET must return a
        // single row. The EXISTS condition leaves compositions without a matching line untouched
        // instead of setting their ids to NULL. This relinking has to come before the deletions,
        // or a composition still holding an old line id would be taken for an orphan.
        executa(cn(), QStringLiteral("UPDATE MolduraDoc SET IdDocumento = ( SELECT MAX(L.IdDocumento) %1 ), "
                                     "IdLinhaDoc = ( SELECT MAX(L.IdLinhaDoc) %1 ) WHERE EXISTS ( SELECT 1 %1 )").arg(linha));
        // The compositions of the document whose line is gone; their components first.
        const QString orfas = QStringLiteral("SELECT M.IdMDoc FROM MolduraDoc AS M LEFT JOIN LinhaDocumento AS L ON M.IdLinhaDoc = L.IdLinhaDoc "
                                             "WHERE M.IdDocumento = %1 AND L.IdLinhaDoc IS NULL").arg(id);
        // The subquery finds the orphans through MolduraDoc. If those rows were deleted first, it
        // would return nothing and their components would stay behind.
        executa(cn(), QStringLiteral("DELETE FROM MolduraLin WHERE IdMDoc IN ( %1 )").arg(orfas));
        executa(cn(), QStringLiteral("DELETE FROM MolduraDoc WHERE IdMDoc IN ( %1 )").arg(orfas));
        return {};
    });
}

Resultado clsEditarDoc::LinhasCCValidas(qint32 IdCC)
{
    if (!docEmUso_->ForcaLinhas()) return {};
    // The assignment leaves Registo as it was; only the affected-row count matters. One line with
    // a type and a total above zero is enough to accept the document.
    if (executa(cn(), QStringLiteral("UPDATE LinhaCCorrente SET Registo = Registo WHERE IdCC = %1 AND IdTipoLinhaCC > 0 AND TotalLinhaCC > 0")
                          .arg(IdCC)) == 0) {
        return Resultado::recusada(QStringLiteral("Documento sem linhas válidas"));
    }
    return {};
}

// ---------------------------------------------------------------- loading and unloading places

Resultado clsEditarDoc::LerMoradaArmazem(qint32 ArmazemID)
{
    try {
        const db::Recordset rs = abre(cn(), QStringLiteral("SELECT MoraArmazem, CPostalArmazem FROM Armazem WHERE IdArmazem = %1").arg(ArmazemID));
        // An unknown warehouse is not an error here: both texts become empty and the call
        // succeeds. The callers' check of the address then decides whether the document is
        // refused.
        moradaArmazem_ = rs.Eof() ? QString() : rs.Text(QStringLiteral("MoraArmazem")).trimmed();
        cPostalArmazem_ = rs.Eof() ? QString() : rs.Text(QStringLiteral("CPostalArmazem")).trimmed();
        armazemLido_ = ArmazemID;
        return {};
    } catch (const std::exception& e) {
        return EditarDocSQL::falhaNaEtapa(e, QStringLiteral("Falha ao ler dados do armazem:"));
    }
}

// The default place into slots primeiro .. primeiro + 2 (address, locality, postal code):
// the warehouse's (id above 0) or the company's address; "0000-000 Localidade" splits into
// its first 8 characters and the rest.
void clsEditarDoc::preencheLocalPorOmissao(int primeiro, qint32 ArmazemID)
{
    // With a warehouse id the texts come from moradaArmazem_ and cPostalArmazem_, so
    // LerMoradaArmazem must have run for that same id beforehand.
    const bool armazem = ArmazemID > 0;
    const QString morada = armazem ? moradaArmazem_ : config::empresa().AppEmpMorada.trimmed();
    const QString postal = armazem ? cPostalArmazem_ : config::empresa().AppEmpCPostal.trimmed();
    cargaDescarga_[size_t(primeiro)] = morada;
    // With "1000-001 Lisboa", left(8) gives "1000-001" and mid(8) gives " Lisboa", trimmed to
    // "Lisboa". A text of 8 characters or fewer leaves the locality empty.
    cargaDescarga_[size_t(primeiro + 1)] = postal.mid(8).trimmed();
    cargaDescarga_[size_t(primeiro + 2)] = postal.left(8);
}

// Stores one place from five consecutive slots starting at primeiro: address, locality, postal
// code, notes and country. The callers pair tipo 0 with slot 1 (loading), 1 with slot 7
// (unloading) and 2 with slot 13 (a third place). Document and tipo together identify the row.
void clsEditarDoc::gravarLocal(qint32 DocID, int tipo, int primeiro, qint32 idLocal)
{
    const auto slot = [this, primeiro](int i) { return SQLTexto(cargaDescarga_[size_t(primeiro + i)]); };
    const QString id = QString::number(DocID), data = EditarDocSQL::dataServidor(cn()), user = utilizadorSQL();
    const QString upd = QStringLiteral("UPDATE DocumentoCarga SET  Morada = ") + slot(0) + QStringLiteral(", Localidade = ") + slot(1)
                      + QStringLiteral(", CPostal = ") + slot(2) + QStringLiteral(", Notas = ") + slot(3) + QStringLiteral(", Pais = ") + slot(4)
                      + QStringLiteral(", IdLocal = ") + QString::number(idLocal) + QStringLiteral(", ControloUser = ") + user
                      + QStringLiteral(", ControloData = ") + data + QStringLiteral(" WHERE IdDocumento = ") + id
                      + QStringLiteral(" AND Tipo = ") + QString::number(tipo) + u' ';
    if (executa(cn(), upd) > 0) return;
    // The list must follow the column order exactly. The server date appears twice, for Registo
    // and for ControloData.
    executa(cn(), QStringLiteral("INSERT INTO DocumentoCarga (IdDocumento, Morada, Localidade, CPostal, Notas, Pais, Tipo, IdLocal, "
                                 " Registo, ControloData, ControloUser)  VALUES ( ")
                      + QStringList{id, slot(0), slot(1), slot(2), slot(3), slot(4), QString::number(tipo), QString::number(idLocal), data, data, user}
                            .join(QStringLiteral(", "))
                      + QStringLiteral(") "));
}

Resultado clsEditarDoc::GravarInfoCarga(qint32 DocID, qint32 ArmazemID)
{
    // Return documents take their default on the unloading side, so they leave here before any
    // slot is read or any row deleted.
    if (docEmUso_->DocTipoDevolucao()) return GravarInfoCargaDevolucao(DocID, ArmazemID);
    return protegido(QStringLiteral("GRAVAR INFO CARGA/DESCARGA:"), [&]() -> Resultado {
        const Cls2004Numeracao& t = *docEmUso_;
        // A ">" in slot 0 or slot 6 means that the slots after it already hold the place to store.
        // Any other content means the place was not supplied that way.
        const bool carga = cargaDescarga_[0].trimmed() == u">";
        const bool descarga = cargaDescarga_[6].trimmed() == u">";
        // Slot 15 is the postal code of the block that starts at 13 (13 + 2). It alone decides
        // whether the third place is written.
        const bool terceiro = !cargaDescarga_[15].trimmed().isEmpty();
        const QString id = QString::number(DocID);
        bool escreveCarga = carga;
        // Only these document types receive a default loading place. For other types without the
        // ">" mark, a stored loading row is neither deleted nor rewritten.
        if (!carga && (t.DocTransporte() || t.DocTipoFactura() || t.DocConferirEntrega())) {
            executa(cn(), QStringLiteral("DELETE FROM DocumentoCarga WHERE Tipo = 0 AND IdDocumento = ") + id);
            if (ArmazemID > 0)
                if (Resultado r = LerMoradaArmazem(ArmazemID); !r) return r;
            // Fills slots 1 to 3 only. The country is set separately in slot 5, and the notes in
            // slot 4 are stored as they stand.
            preencheLocalPorOmissao(1, ArmazemID);
            const QString pais = config::empresa().LicencaPais;
            cargaDescarga_[5] = pais;
            // The postal check applies only when the company's country is PT. Code and locality
            // are joined again for it, as in "1000-001 Lisboa", and an empty address is refused
            // before the postal code is looked at.
            if (pais == u"PT") {
                QString postal = cargaDescarga_[3] + u' ' + cargaDescarga_[2];
                QString erro;
                if (cargaDescarga_[1].isEmpty() || !DV2004RotinasBase::ValidaCodigoPostal(postal, erro)) {
                    return Resultado::recusada(QStringLiteral("Verificar dados do local de carga (Armazem/Morada/Cpostal)"));
                }
            }
            // The label on the document is replaced only when slot 0 is blank; other text there
            // leaves LocalCarga as it is. Id 0 gives the company label, other ids the warehouse
            // label.
            if (cargaDescarga_[0].trimmed().isEmpty())
                executa(cn(), QStringLiteral("UPDATE Documento SET LocalCarga = ") + (ArmazemID == 0 ? QStringLiteral("'N/MORADA'") : QStringLiteral("'N/ARMAZEM'"))
                                  + QStringLiteral(" WHERE IdDocumento = ") + id);
            escreveCarga = true;
        }
        // Unloading has no default in this method, so without the ">" mark its stored row is
        // removed.
        if (!descarga) executa(cn(), QStringLiteral("DELETE FROM DocumentoCarga WHERE Tipo = 1 AND IdDocumento = ") + id);
        // The writes wait until the default place has been filled in and checked. Each kind takes
        // its place id from localID_ at tipo + 1.
        if (escreveCarga) gravarLocal(DocID, 0, 1, localID_[1]);
        if (descarga) gravarLocal(DocID, 1, 7, localID_[2]);
        if (terceiro) {
            // Deleting first makes the update in gravarLocal find no row, so the third place is
            // inserted anew with a fresh Registo.
            executa(cn(), QStringLiteral("DELETE FROM DocumentoCarga WHERE Tipo = 2 AND IdDocumento = ") + id);
            gravarLocal(DocID, 2, 13, localID_[3]);
        }
        return {};
    });
}

// A return transport document: the goods travel back to the company, so the default place
// is the unloading one.
Resultado clsEditarDoc::GravarInfoCargaDevolucao(qint32 DocID, qint32 ArmazemID)
{
    return protegido(QStringLiteral("GRAVAR INFO INV. CARGA/DESCARGA:"), [&]() -> Resultado {
        const bool carga = cargaDescarga_[0].trimmed() == u">";
        const bool descarga = cargaDescarga_[6].trimmed() == u">";
        const bool terceiro = !cargaDescarga_[15].trimmed().isEmpty();
        const QString id = QString::number(DocID);
        // Unlike the normal case, the default does not depend on the document type: a return
        // without a given unloading place gets one.
        if (!descarga) {
            executa(cn(), QStringLiteral("DELETE FROM DocumentoCarga WHERE Tipo = 1 AND IdDocumento = ") + id);
            if (ArmazemID > 0)
                if (Resultado r = LerMoradaArmazem(ArmazemID); !r) return r;
            // Slots 7 to 9 receive address, locality and postal code, so slot 11 is the country of
            // this block (7 + 4).
            preencheLocalPorOmissao(7, ArmazemID);
            // The country is fixed here rather than taken from the company's licence, so the
            // postal check below runs for each defaulted place.
            cargaDescarga_[11] = QStringLiteral("PT");
            // The place just defaulted is the one checked.
            QString postal = cargaDescarga_[9] + u' ' + cargaDescarga_[8];
            QString erro;
            if (cargaDescarga_[7].isEmpty() || !DV2004RotinasBase::ValidaCodigoPostal(postal, erro)) {
                return Resultado::recusada(QStringLiteral("Verificar dados do local de carga (Armazem/Morada)"));
            }
            // Same rule as for loading, but on LocalDescarga: the label is written only when slot
            // 6 is blank.
            if (cargaDescarga_[6].trimmed().isEmpty())
                executa(cn(), QStringLiteral("UPDATE Documento SET LocalDescarga = ") + (ArmazemID == 0 ? QStringLiteral("'N/MORADA'") : QStringLiteral("'N/ARMAZEM'"))
                                  + QStringLiteral(" WHERE IdDocumento = ") + id);
        }
        // The loading place is the optional one here. It is stored when given with ">", and
        // otherwise its row is removed.
        if (!carga) executa(cn(), QStringLiteral("DELETE FROM DocumentoCarga WHERE Tipo = 0 AND IdDocumento = ") + id);
        else gravarLocal(DocID, 0, 1, localID_[1]);
        // Unloading is written without a condition, since by now its slots hold either the given
        // place or the checked default.
        gravarLocal(DocID, 1, 7, localID_[2]);
        if (terceiro) {
            executa(cn(), QStringLiteral("DELETE FROM DocumentoCarga WHERE Tipo = 2 AND IdDocumento = ") + id);
            gravarLocal(DocID, 2, 13, localID_[3]);
        }
        return {};
    });
}

// ---------------------------------------------------------------- manual and duplicate paper documents

Resultado clsEditarDoc::InserirDocManual(qint32 DocID, QString& Serie, qint32 Numero)
{
    // A document type with UsoSaftDoc 0 keeps no paper-document record, so series and number are
    // not even validated.
    if (docEmUso_->UsoSaftDoc() == 0) return {};
    return GravarRegistoManual(DocID, Serie, Numero);
}

Resultado clsEditarDoc::GravarRegistoManual(qint32 DocID, QString& Serie, qint32 Numero)
{
    // Serie is a reference, so the caller also gets the trimmed text back. Trimming comes first so
    // that the validation, the duplicate search and the INSERT all use the same value.
    Serie = Serie.trimmed();
    if (Serie.isEmpty() || !DV2004RotinasBase::SoAlfanumerico(Serie) || Numero <= 0) {
        return Resultado::recusada(QStringLiteral("Série e/ou número são inválidos para registo SAFT"));
    }
    // The search must precede the INSERT, or it would find the row just written and refuse it.
    if (ExisteRegistoManual(Serie, Numero)) {
        return Resultado::recusada(QStringLiteral("Já existe um documento com o mesmo número da série indicada."));
    }
    const Cls2004Numeracao& t = *docEmUso_;
    // The values follow the column order. Facturado is written as 1, the value ExisteRegistoManual
    // filters on, so a row stored here blocks a later one with the same series, number and SAFT
    // code.
    executa(cn(), QStringLiteral("INSERT INTO DocumentoSAFT ( IdDoc, TpTab, SerieDoc, NumDoc, SiglaDoc,  TpDoc, Facturado, Registo, Controlouser )  VALUES ( ")
                      + QStringList{QString::number(DocID), QString::number(t.TipoDocumento()), SQLTexto(Serie), QString::number(Numero),
                                    SQLTexto(t.SAFTSigla()), QString::number(t.UsoSaftDoc()), QStringLiteral("1"),
                                    EditarDocSQL::dataServidor(cn()), utilizadorSQL()}
                            .join(QStringLiteral(", "))
                      + QStringLiteral(" ) "));
    return {};
}

bool clsEditarDoc::ExisteRegistoManual(const QString& Serie, qint32 Numero)
{
    // A duplicate needs the same series, number and SAFT code of the document type in use. The
    // same paper number under another code, or in a row whose Facturado is not 1, does not count.
    return executa(cn(), QStringLiteral("UPDATE DocumentoSAFT SET Registo = Registo WHERE SerieDoc = ") + SQLTexto(Serie)
                             + QStringLiteral(" AND NumDoc = ") + QString::number(Numero) + QStringLiteral(" AND SiglaDoc = ")
                             + SQLTexto(docEmUso_->SAFTSigla()) + QStringLiteral(" AND Facturado = 1 ")) > 0;
}

platform::ResultadoDe<bool> clsEditarDoc::DocumentoTemCodigoAT(qint32 DocID)
{
    try {
        // True when CtrWSAT is 0, or when it is 1 and a non-blank code is stored. The LEFT JOIN
        // with COALESCE makes a missing DocumentoEnvio row count as a blank code. An unknown
        // document gives false, while a database failure comes back as a failed result and not as
        // false.
        return executa(cn(), QStringLiteral("UPDATE Documento SET Registo = Registo WHERE IdDocumento IN ( SELECT D.IdDocumento FROM Documento AS D "
                                            "LEFT JOIN DocumentoEnvio AS E ON D.IdDocumento = E.IdDocumento WHERE D.IdDocumento = %1 "
                                            "AND ( ( D.CtrWSAT = 0 ) OR ( D.CtrWSAT = 1 AND LENGTH(TRIM(COALESCE(E.AtDocCodeID,''))) <> 0 ) ) )")
                                 .arg(DocID)) > 0;
    } catch (const std::exception& e) {
        return EditarDocSQL::falhaNaEtapa(e, QStringLiteral("DOC. TEM CODIGO AT: "));
    }
}

// ---------------------------------------------------------------- tax-free and fuel-tax data

Resultado clsEditarDoc::RegistarTaxFree(qint32 DocID, qint16 iTypeDoc, const QString& sNumDoc, const QString& sPaisDoc, const QString& sPaisResDoc,
                                   const QString& sNifRes, const QDate& dDtNasc, Currency vValorDev, qint16 iTransaction)
{
    // This is a plain INSERT with no update before it, so each successful call adds a row. One
    // server date serves both Registo and ControloData.
    return protegido(QStringLiteral("REG. TaxFree : "), [&]() -> Resultado {
        const QString data = EditarDocSQL::dataServidor(cn());
        executa(cn(), QStringLiteral("INSERT INTO DocTaxFree( IdDocumento, TpDocIdViaj, NumDocIdViaj, PaisDocIdViaj, PaisResIdViaj, "
                                     " NifResViaj, DtNascViaj, ValDevolver, TipoTransacao, Registo, ControloData, ControloUser ) VALUES ( ")
                          + QStringList{QString::number(DocID), QString::number(iTypeDoc), SQLTexto(sNumDoc), SQLTexto(sPaisDoc), SQLTexto(sPaisResDoc),
                                        SQLTexto(sNifRes), DV2004RotinasBase::SQLData(dDtNasc), DV2004RotinasBase::SQLNumero(vValorDev.toString()),
                                        QString::number(iTransaction), data, data, utilizadorSQL()}
                                .join(QStringLiteral(", "))
                          + u')');
        return {};
    });
}

Resultado clsEditarDoc::PreencherInfoNCombustivel(qint32 DocID)
{
    // When the configuration does not use these codes the method ends before the DELETE, so rows
    // stored earlier remain.
    if (!config::configBase().UsaNCombustiveis) return {};
    const QString id = QString::number(DocID), data = EditarDocSQL::dataServidor(cn());
    // The document's rows are rebuilt from scratch. Without this deletion a second run would
    // insert its lines again, and rows of lines since removed would remain.
    executa(cn(), QStringLiteral("DELETE FROM LinhaDocNCombustivel WHERE IdDoc = ") + id);
    // One row is written per line whose product has TemNCProduto = 1 and an entry in
    // TabNCombustivel; the inner joins drop the others. The figures are copied, so later changes
    // to the product or the table reach the document only when this runs again. Dates and user are
    // constants in the SELECT, placed last to match the column list.
    executa(cn(), QStringLiteral("INSERT INTO LinhaDocNCombustivel ( IdLinhaDoc, IdDoc, CodNC, DescNC, QtNC, UnidNC, ERnc, EFnc, MRnc, "
                                 " vCO2KLnc, uCO2KLnc, vISPKLnc, vSCERKLnc, Registo, ControloData, ControloUser ) "
                                 " SELECT L.IdLinhaDoc, D.IdDocumento, T.CodNC, T.DescNC, P.QtNCProduto, P.UnidNCproduto, T.ERnc, T.EFnc, T.MRnc, "
                                 " T.vCO2KLnc, T.uCO2KLnc, T.vISPKLnc, T.vSCERKLnc, ")
                      + data + QStringLiteral(", ") + data + QStringLiteral(", ") + utilizadorSQL()
                      + QStringLiteral(" FROM Documento AS D INNER JOIN LinhaDocumento AS L ON D.IdDocumento = L.IdDocumento "
                                       " INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto "
                                       " INNER JOIN TabNCombustivel AS T ON P.IdNC = T.IdNC "
                                       " WHERE D.IdDocumento = ") + id + QStringLiteral(" AND P.TemNCProduto = 1 "));
    return {};
}
