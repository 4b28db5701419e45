// LerDadosCFG: the codes of the settings file looked up in the company database, their ids
// and descriptions filled in, and whether the station may sell (Operacional).
#include "config/clsPostoVenda.h"

#include "base/DialogService.h"
#include "db/RotinasEstrutura.h"
#include "db/RotinasSQL.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// What stopped the check, as it came.
struct ErroLeitura {
    // Holds the failure unchanged, so LerDadosCFG can hand it to falhaSob and the caller still
    // gets the engine's own reason.
    platform::Resultado falha;
};

// Codes are kept with "´" for "'" everywhere in the database, so they are looked up the same way.
QVariant codigo(const QString& c) { return DV2004RotinasBase::TextoGuardado(c); }

// The check's single-row lookups: none needs another's answer, so they are gathered and sent
// together (one round trip on PostgreSQL), then each answer is taken in the order asked, as
// they were once read one by one. A failing statement stops the whole check.
class Leituras {
public:
    // Nothing runs here: the statement, its values and the callback are queued until envia. What a
    // callback captures by reference must therefore still exist when envia is called, while loop
    // variables have to be captured by value.
    void procurar(const QString& sql, const QVariantList& params, std::function<void(const db::Recordset&)> aplica)
    {
        itens_.push_back({sql, params, std::move(aplica)});
    }
    // Sends the queue as one batch, then runs the callbacks in queue order. That order matters to
    // the caller, because a later callback may overwrite the message left by an earlier one.
    void envia(db::Connection* cn)
    {
        // A null or closed connection is stopped here, before a statement is sent. lerDadosCFG
        // relies on this: it builds its queue even without a connection.
        if (!cn || !cn->IsOpen())
            throw ErroLeitura{platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Operation is not allowed when the object is closed."))};
        // Sized in full before the batch is built, since each batch entry keeps a pointer to its
        // own element. Growing this vector afterwards would leave those pointers dangling.
        std::vector<db::Recordset> linhas(itens_.size());
        std::vector<db::Connection::Instrucao> lote;
        lote.reserve(itens_.size());
        for (size_t i = 0; i < itens_.size(); ++i)
            lote.push_back({itens_[i].sql, itens_[i].params, &linhas[i]});
        bool erro = false;
        try {
            cn->ExecLote(lote);
        } catch (const db::DbError&) {
            // The batch error is noted, not rethrown, because it doesn't say how far the answers
            // got. The loop below finds the failing statement and reports that one's failure.
            erro = true;
        }
        // After a failure those not answered are read one by one, as they once all were, up
        // to the one that fails: what came before it is taken.
        const std::vector<Item> itens = std::exchange(itens_, {});
        // The queue was emptied just before this loop, so an exception from here on leaves no old
        // items behind to be sent again.
        for (size_t i = 0; i < itens.size(); ++i) {
            // Answers that did arrive are kept and not asked for twice. With five statements and
            // the third failing, the first two are applied, the third is read again alone, and if
            // it fails once more the last two are not tried.
            if (!linhas[i].ok() && erro) {
                linhas[i] = cn->OpenRecordset(itens[i].sql, itens[i].params);
                // The callbacks of earlier items have already changed the station's members by
                // now. A failed check therefore leaves them partly updated.
                if (!linhas[i].ok()) throw ErroLeitura{cn->ultimaFalha()};
            }
            // Puts the recordset on its first row before the callback reads it; the callbacks test
            // isEmpty themselves and don't move.
            linhas[i].MoveFirst();
            itens[i].aplica(linhas[i]);
        }
    }

private:
    struct Item {
        QString sql;
        QVariantList params;
        std::function<void(const db::Recordset&)> aplica;
    };
    std::vector<Item> itens_;
};

// Strips plain spaces from both ends and leaves tabs and other white space alone, unlike
// QString::trimmed. For "  A1 " a stops at 2 and b at 4, giving "A1"; a text of nothing but spaces
// ends with a equal to b and gives an empty string.
QString texto(const db::Recordset& rs, const char* col)
{
    QString s = rs.Text(QLatin1String(col));
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == u' ')
        ++a;
    while (b > a && s.at(b - 1) == u' ')
        --b;
    return s.mid(a, b - a);
}

double numero(const db::Recordset& rs, const char* col) { return platform::Val(rs.Text(QLatin1String(col))); }
// Rounds to the nearest whole number instead of cutting the fraction off. In the default rounding
// mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int32_t id(const db::Recordset& rs, const char* col) { return int32_t(std::nearbyint(numero(rs, col))); }

} // namespace

// Turns a stopped check into a failed result; exceptions other than ErroLeitura pass through. A
// successful result may still carry text, namely the last message about something not found, so
// success alone does not mean the station may sell: that is m_Operacional.
platform::ResultadoDe<QString> clsPostoVenda::LerDadosCFG()
{
    try {
        return lerDadosCFG();
    } catch (const ErroLeitura& e) {
        return db::falhaSob(e.falha, QStringLiteral("LEITURA DE DADOS DAS TABELAS"));
    }
}

// Works in three stages: queue the lookups with the codes as they stand now, send them together,
// then fill in the printers. The callbacks replace a code found with the database's spelling and,
// with few exceptions, clear what was not found.
QString clsPostoVenda::lerDadosCFG()
{
    // In this mode the document slots are looked up with other filters, the customer comes from
    // Entidade, and steps 5 to 13 are skipped.
    const bool producao = DV2004RotinasBase::Valores().ModoProducao;
    db::Connection* cn = m_AdoCn;
    // Stands in when there is no connection, so the SQL fragments below can still be built. The
    // missing connection is then reported by envia.
    static const db::cls2004MotorSQL semLigacao;
    const db::cls2004MotorSQL& m = cn ? cn->motor() : semLigacao;

    // Starts out true and the callbacks can only turn it off, so one blocking absence is enough
    // whatever the later lookups find.
    m_Operacional = true;
    // Holds one message, and the last absence in queue order wins. If both the warehouse and the
    // opening movement are missing, the caller reads the one about the opening movement.
    QString naoEncontrado;
    Leituras leituras;

    // 2. Document slots.
    const QString cauda = QStringLiteral(" AND ActivoDoc = 1  AND ") + m.Substr(QStringLiteral("Extra3Doc"), "22", "1") +
                          QStringLiteral(" = '0'  AND ") + m.Substr(QStringLiteral("Extra3Doc"), "34", "1") +
                          QStringLiteral(" = '0' ");
    // The callback below reads these five columns by name, so a column dropped here must be
    // dropped there too.
    const QString selDoc =
        QStringLiteral(" SELECT IdTipoDoc, CodTipoDoc, DesTipoDoc, SAFTTipoDoc, FazMovTesDoc  FROM TipoDocumento");
    // A database older than the series' state has no closed series.
    const bool comEstado = cn && cn->IsOpen() && DV2004RotinasBase::ExisteCampo(QStringLiteral("StSerieTipoDoc"), QStringLiteral("TipoDocumento"), *cn);
    // Slot 0 is the main document, the one whose absence blocks the station. Outside production
    // slot 9 is the receipt and is found by id; the other slots go by code.
    for (int n = 0; n <= 11; ++n) {
        QString sql = selDoc;
        QVariantList params;
        // The id is a number of the program's own and goes straight into the text, so this branch
        // adds no parameter. In production slot 9 is looked up by code like the rest.
        if (!producao && n == 9) {
            sql += QStringLiteral(" WHERE IdTipoDoc = ") + QString::number(m_ReciboID) +
                   QStringLiteral(" AND DestTipoDoc = 1 AND TipoDoc = 1  AND SaftTipoDoc = 9 ");
        } else if (!producao) {
            // This placeholder comes first in the statement, and the optional one in ORDER BY
            // second. The values in params must be added in that same order.
            sql += QStringLiteral(" WHERE CodTipoDoc = ? AND DestTipoDoc = 1 AND TipoDoc = 0 ");
            params << codigo(TipoDocCodigo(n));
            if (n == 0)
                sql += QStringLiteral(" AND SAFTTipoDoc IN ( 1, 19, 27 ) ");
            else if (n == 10)
                sql += QStringLiteral(" AND MovStockDoc = 0 AND SAFTTipoDoc = 12 ");
            else if (n == 11)
                sql += QStringLiteral(" AND MovStockDoc = 0 AND SAFTTipoDoc = 34 ");
            else
                sql += QStringLiteral(" AND SAFTTipoDoc IN ( 1, 19, 27, 2, 4, 12, 13, 29, 30, 31, 32, 33, 35 ) ");
        } else {
            // No filter on SAFTTipoDoc here: in production a slot takes whatever document of this
            // kind has the code.
            sql += QStringLiteral(" WHERE CodTipoDoc = ? AND DestTipoDoc = 0 AND TipoDoc = 0 ");
            params << codigo(TipoDocCodigo(n));
        }
        sql += cauda;
        // A closed series takes no more numbers: an open series of the same document comes
        // first, and only the main document falls back on a closed one (its sale then says
        // how to go on).
        // Then the sale point's own series, before the company's others of the document.
        const QString propria = m_SeriePropria.trimmed().toUpper();
        // Outside production slot 9 is already fixed by its id, so preferring a series would
        // change nothing there.
        const bool comPropria = !propria.isEmpty() && (producao || n != 9);
        QStringList ordem;
        if (comEstado) {
            // A null state counts as 0 and so as open. Slots 0 and 9 are left out of this filter
            // and may still get a closed series, which the ordering below puts last.
            if (n != 0 && n != 9) sql += QStringLiteral(" AND COALESCE(StSerieTipoDoc, 0) <> 9 ");
            ordem << QStringLiteral("CASE WHEN StSerieTipoDoc = 9 THEN 1 ELSE 0 END");
        }
        if (comPropria) {
            // Comes after the state, so being open outweighs being the station's own. With the
            // station's series "A" closed and another series "B" open, slot 0 takes "B"; with both
            // open it takes "A". The value is already in upper case to match UPPER.
            ordem << QStringLiteral("CASE WHEN UPPER(SerieTipoDoc) = ? THEN 0 ELSE 1 END");
            params << propria;
        }
        // The id settles ties, so the same row is chosen on each run when several series rank
        // alike.
        if (!ordem.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", ")) + QStringLiteral(", IdTipoDoc ");
        // The callback runs in envia, after the loop has ended, so n is copied. naoEncontrado is
        // taken by reference, which holds because envia is called before this function returns.
        leituras.procurar(sql, params, [=, this, &naoEncontrado](const db::Recordset& rs) {
            // Only the first row is used, which is why the ordering above decides which series the
            // slot gets.
            if (!rs.isEmpty()) {
                setTipoDocCodigo(n, texto(rs, "CodTipoDoc"));
                setTipoDocDescricao(n, texto(rs, "DesTipoDoc"));
                setTipoDocID(n, id(rs, "IdTipoDoc"));
                setTipoDocSAFT(n, int16_t(std::nearbyint(numero(rs, "SAFTTipoDoc"))));
                setTipoDocMovTes(n, numero(rs, "FazMovTesDoc") == 1.0);
            } else {
                // Clears the slot so that a code from the settings file without a matching
                // document is not kept as if it were valid.
                setTipoDocCodigo(n, {});
                setTipoDocID(n, 0);
                setTipoDocDescricao(n, {});
                // The other slots may stay empty without a message and without blocking the
                // station.
                if (n == 0) {
                    m_Operacional = false;
                    naoEncontrado = QStringLiteral("DOCUMENTO PRINCIPAL NÃO DEFENIDO");
                }
                // Marks a slot without a document with a negative type, whereas its id goes to 0.
                setTipoDocSAFT(n, -1);
                setTipoDocMovTes(n, false);
                // The receipt's id lives in a member of its own besides the slot, so both have to
                // be reset.
                if (n == 9)
                    m_ReciboID = 0;
            }
        });
    }

    // 3. Default customer.
    {
        // Production accepts any entity with the code. Selling needs a row of Cliente that is
        // active, has IvaIsentoEntidade at 0 and is not switched off, with a null OffEntidade read
        // as 0.
        const QString sql = producao
            ? QStringLiteral(" SELECT IdEntidade, CodEntidade FROM Entidade WHERE CodEntidade = ?")
            : QStringLiteral(" SELECT IdEntidade, CodEntidade FROM Cliente WHERE CodEntidade = ? AND IvaIsentoEntidade = 0  AND ") +
                  m.IsNull(QStringLiteral("OffEntidade"), QStringLiteral("0")) +
                  QStringLiteral(" = 0  AND ActivaEntidade = 1 ");
        // The code is bound now, while the callback replaces m_EntidadeCodigo later, so the lookup
        // uses the value from before the check. A customer not found blocks the station in both
        // modes.
        leituras.procurar(sql, {codigo(m_EntidadeCodigo)}, [=, this, &naoEncontrado](const db::Recordset& rs) {
            if (!rs.isEmpty()) {
                m_EntidadeID = id(rs, "IdEntidade");
                m_EntidadeCodigo = texto(rs, "CodEntidade");
            } else {
                naoEncontrado = QStringLiteral("ENTIDADE INVÁLIDA");
                m_EntidadeID = 0;
                m_EntidadeCodigo.clear();
                m_Operacional = false;
            }
        });
    }

    // 4. Warehouse.
    {
        // The warehouse is looked up in both modes and has no filter besides its code.
        leituras.procurar(QStringLiteral(" SELECT IdArmazem, CodArmazem FROM Armazem WHERE CodArmazem = ?"),
                                          {codigo(m_ArmazemCodigo)}, [=, this, &naoEncontrado](const db::Recordset& rs) {
            if (!rs.isEmpty()) {
                m_ArmazemID = id(rs, "IdArmazem");
                m_ArmazemCodigo = texto(rs, "CodArmazem");
            } else {
                naoEncontrado = QStringLiteral("ARMAZEM INVÁLIDO/NÃO DEFENIDO");
                // A missing warehouse leaves its message in either case, but blocks the station
                // only when it works with warehouses.
                if (m_TemArmazens)
                    m_Operacional = false;
                m_ArmazemID = 0;
                m_ArmazemCodigo.clear();
            }
        });
    }

    // In production the members filled by the steps in this block keep the values they had.
    if (!producao) {
        // 5. Tills.
        const QString selCaixa = QStringLiteral(" SELECT IdContaB, CodContaB FROM Contabanco WHERE CodContaB = ?");
        {
            // The station's own till is required: without it the station can't sell.
            leituras.procurar(selCaixa, {codigo(m_CaixaCodigo)}, [=, this, &naoEncontrado](const db::Recordset& rs) {
                if (!rs.isEmpty()) {
                    m_CaixaID = id(rs, "IdContaB");
                    m_CaixaCodigo = texto(rs, "CodContaB");
                } else {
                    naoEncontrado = QStringLiteral("CAIXA DE MOVIMENTO INVÁLIDA/MAL DEFINIDA");
                    m_CaixaID = 0;
                    m_CaixaCodigo.clear();
                    m_Operacional = false;
                }
            });
        }
        {
            // The same query serves the central till, but its absence only leaves a message and
            // does not block.
            leituras.procurar(selCaixa, {codigo(m_CaixaCentralCodigo)}, [=, this, &naoEncontrado](const db::Recordset& rs) {
                if (!rs.isEmpty()) {
                    m_CaixaCentralID = id(rs, "IdContaB");
                    m_CaixaCentralCodigo = texto(rs, "CodContaB");
                } else {
                    naoEncontrado = QStringLiteral("CAIXA CENTRAL INVÁLIDA/NÃO DEFINIDA");
                    m_CaixaCentralID = 0;
                    m_CaixaCentralCodigo.clear();
                }
            });
        }

        // 6. Payment slots.
        for (int n = 0; n <= 5; ++n) {
            // Six slots are looked up, including those whose code is empty. A slot without a match
            // sets the message, yet the station stays operational.
            leituras.procurar(QStringLiteral(" SELECT IdTipoPagamento, CodTipoPagamento, DesignIniTipoPagamento,NumerarioMov,NomeImgTipoPag"
                               " FROM TipoPagamento WHERE CodTipoPagamento = ?"),
                {codigo(PagamentoCod(n))}, [=, this, &naoEncontrado](const db::Recordset& rs) {
                if (!rs.isEmpty()) {
                    setPagamentoCod(n, texto(rs, "CodTipoPagamento"));
                    setPagamentoDesc(n, texto(rs, "DesignIniTipoPagamento"));
                    setPagamentoNumerario(n, numero(rs, "NumerarioMov") == 1.0);
                    setPagamentoImagem(n, texto(rs, "NomeImgTipoPag"));
                    setPagamentoID(n, id(rs, "IdTipoPagamento"));
                } else {
                    naoEncontrado = QStringLiteral("MOVIMENTO DE TESOURARIA INVÁLIDO");
                    setPagamentoID(n, 0);
                    setPagamentoCod(n, {});
                    setPagamentoDesc(n, {});
                    setPagamentoImagem(n, {});
                    setPagamentoNumerario(n, false);
                }
            });
        }

        // 7. Cash movement types: each one missing makes the station non-operational.
        struct Movimento {
            // Pointers to the station's members let one loop and one callback serve the six
            // movements.
            QString* codigo;
            QString* desc;
            int32_t* id;
            // Has accented letters in UTF-8, hence fromUtf8 when it is shown; reading it as
            // Latin-1 would garble them.
            const char* msg;
        };
        const Movimento movs[] = {
            {&m_AbtCaixaCodigo, &m_AbtCaixaDesc, &m_AbtCaixaID, "MOVIMENTO DE ABERTURA INVÁLIDO"},
            {&m_FchCaixaCodigo, &m_FchCaixaDesc, &m_FchCaixaID, "MOVIMENTO DE FECHO INVÁLIDO"},
            {&m_RefCaixaCodigo, &m_RefCaixaDesc, &m_RefCaixaID, "MOVIMENTO DE REFORÇO INVÁLIDO"},
            {&m_TrcCaixaCodigo, &m_TrcCaixaDesc, &m_TrcCaixaID, "MOVIMENTO DE TROCOS INVÁLIDO"},
            {&m_SgrCaixaCodigo, &m_SgrCaixaDesc, &m_SgrCaixaID, "MOVIMENTO DE SANGRIA INVÁLIDO"},
            {&m_CmpCaixaCodigo, &m_CmpCaixaDesc, &m_CmpCaixaID, "MOVIMENTO DE COMPRA INVÁLIDO"},
        };
        // The callback copies mv, not a reference to it. The movs array is gone by the time envia
        // runs, but the copied pointers lead to members of this object and the message is a
        // literal, so both still hold.
        for (const Movimento& mv : movs) {
            leituras.procurar(QStringLiteral("SELECT IdTipoPagamento, CodTipoPagamento, DesignIniTipoPagamento FROM TipoPagamento"
                               " WHERE CodTipoPagamento = ?"),
                {codigo(*mv.codigo)}, [=, this, &naoEncontrado](const db::Recordset& rs) {
                if (!rs.isEmpty()) {
                    *mv.codigo = texto(rs, "CodTipoPagamento");
                    *mv.desc = texto(rs, "DesignIniTipoPagamento");
                    *mv.id = id(rs, "IdTipoPagamento");
                } else {
                    mv.codigo->clear();
                    mv.desc->clear();
                    *mv.id = 0;
                    m_Operacional = false;
                    naoEncontrado = QString::fromUtf8(mv.msg);
                }
            });
        }

        // 8. Treasury category.
        {
            // A missing category is cleared quietly, with neither a message nor an effect on
            // m_Operacional.
            leituras.procurar(QStringLiteral("SELECT idCategoria, CodCategoria FROM Categoria WHERE CodCategoria = ?"),
                {codigo(m_CategoriaCodigo)}, [=, this, &naoEncontrado](const db::Recordset& rs) {
                if (!rs.isEmpty()) {
                    m_CategoriaID = id(rs, "IdCategoria");
                    m_CategoriaCodigo = texto(rs, "CodCategoria");
                } else {
                    m_CategoriaID = 0;
                    m_CategoriaCodigo.clear();
                }
            });
        }

        // 9. Cost centre.
        {
            // Handled like the category: not found means an id of 0 and an empty code, and the
            // caller is not told.
            leituras.procurar(QStringLiteral("SELECT IdCCusto, CodCCusto FROM CCusto WHERE CodCCusto = ?"), {codigo(m_CCustoCodigo)}, [=, this, &naoEncontrado](const db::Recordset& rs) {
                if (!rs.isEmpty()) {
                    m_CCustoID = id(rs, "IdCCusto");
                    m_CCustoCodigo = texto(rs, "CodCCusto");
                } else {
                    m_CCustoID = 0;
                    m_CCustoCodigo.clear();
                }
            });
        }

        // 10. Split-account products.
        for (int n = 1; n <= 6; ++n) {
            // These slots count from 1 to 6, unlike the payment and document slots, which start at
            // 0.
            leituras.procurar(QStringLiteral("SELECT IdProduto, RefProduto, DescProduto, TIvaProduto, CodIIvaProduto "
                               " FROM Produto WHERE RefProduto = ?"),
                {codigo(RefProduto(n))}, [=, this, &naoEncontrado](const db::Recordset& rs) {
                if (!rs.isEmpty()) {
                    setRefProduto(n, texto(rs, "RefProduto"));
                    setDescProduto(n, texto(rs, "DescProduto"));
                    try {
                        setIvaProduto(n, DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("TIvaProduto"))));
                    } catch (const platform::VbError& e) {
                        // LerDadosCFG catches ErroLeitura alone, so a rate that can't be converted
                        // is repacked as one. It stops the whole check, and the lookups queued
                        // after this product are not applied.
                        throw ErroLeitura{platform::Resultado::falha(platform::Falha::Recusada, e.description())};
                    }
                    setIdProduto(n, id(rs, "IdProduto"));
                    setCodIIvaProduto(n, texto(rs, "CodIIvaProduto"));
                } else {
                    setRefProduto(n, {});
                    setDescProduto(n, {});
                    setIdProduto(n, 0);
                    setIvaProduto(n, Currency(0));
                    setCodIIvaProduto(n, {});
                }
            });
        }

        // 12. Split-account document type (internal; only its id is taken).
        {
            // When found, the code stays as the settings file wrote it; the other lookups take the
            // database's spelling instead.
            leituras.procurar(QStringLiteral(" SELECT IdTipoDoc, CodTipoDoc, DesTipoDoc FROM TipoDocumento WHERE CodTipoDoc = ?"
                               " and DestTipoDoc = 0 AND TipoDoc =0 "),
                {codigo(m_DivContaDocCod)}, [=, this, &naoEncontrado](const db::Recordset& rs) {
                if (!rs.isEmpty()) {
                    m_DivContaDocId = id(rs, "IdTipoDoc");
                } else {
                    m_DivContaDocCod.clear();
                    m_DivContaDocId = 0;
                }
            });
        }

        // 13. Split-account entity.
        {
            leituras.procurar(QStringLiteral(" SELECT IdEntidade, CodEntidade FROM Entidade WHERE CodEntidade = ?"),
                {codigo(m_DivContaEntCod)}, [=, this, &naoEncontrado](const db::Recordset& rs) {
                if (!rs.isEmpty()) {
                    m_DivContaEntId = id(rs, "IdEntidade");
                    m_DivContaEntCod = texto(rs, "CodEntidade");
                } else {
                    // Leaves a message without blocking. As the last lookup in the queue, its
                    // message replaces those set before it.
                    naoEncontrado = QStringLiteral("ENTIDADE PARA DIVISÃO DE CONTA INVÁLIDA");
                    m_DivContaEntId = 0;
                    m_DivContaEntCod.clear();
                }
            });
        }
    }

    // Up to here the members of the station, apart from m_Operacional, are untouched; the
    // callbacks change them now. If this throws, the printer defaults below are skipped as well.
    leituras.envia(cn);

    // 14. Printers left empty take the main document's printer.
    if (TipoDocImprimir(0).isEmpty())
        setTipoDocImprimir(0, TipoDocModelo(0));
    // Read after slot 0 has taken its fallback, so an empty printer there passes on the value of
    // TipoDocModelo(0).
    const QString impressora = TipoDocImprimir(0);
    // The ticket printer is filled in only where a ticket model is set; without a model it stays
    // empty.
    if (m_ImprimirSenha.isEmpty() && !m_ModeloSenha.isEmpty())
        m_ImprimirSenha = impressora;
    // Values already set are kept. m_ModeloGaveta follows the same rule although it is named as a
    // model.
    for (QString* p : {&m_ImprimirMovimento, &m_ImprimirAbertura, &m_ImprimirFecho, &m_ImprimirResumo, &m_ModeloGaveta})
        if (p->isEmpty())
            *p = impressora;
    // May hold text while m_Operacional is still true, since some absences are only reported.
    return naoEncontrado;
}
