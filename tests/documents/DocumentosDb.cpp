#include "DocumentosDb.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/cls2004MotorSQL.h"

namespace kvtest {

void DocumentosDb::SetUp()
{
    DbTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    createCompanyDatabase();
    if (HasFatalFailure()) return;
    using T = db::ColType;
    garantirColunas(QStringLiteral("TipoDocumento"), {{QStringLiteral("ATSerieTipoDoc"), int(T::Text)}, {QStringLiteral("StSerieTipoDoc"), int(T::Small)},
                                                      {QStringLiteral("ChaveTipoDoc"), int(T::Text)}, {QStringLiteral("DtSignTipoDoc"), int(T::Text)}});
    garantirColunas(QStringLiteral("ConfigParam"), {{QStringLiteral("FieldCFG"), int(T::Text)}, {QStringLiteral("ValueCFG"), int(T::Text)},
                                                    {QStringLiteral("RegistoCFG"), int(T::Text)}});
    garantirColunas(QStringLiteral("Periodo"), {{QStringLiteral("ActivoPeriodo"), int(T::Small)}, {QStringLiteral("AbertoPeriodo"), int(T::Small)},
                                                {QStringLiteral("DtIniPeriodo"), int(T::Text)}, {QStringLiteral("DtFimPeriodo"), int(T::Text)},
                                                {QStringLiteral("NaoFacturar"), int(T::Small)}, {QStringLiteral("OpcaoFT"), int(T::Small)},
                                                {QStringLiteral("NaoStocks"), int(T::Small)}, {QStringLiteral("NaoCCorrente"), int(T::Small)},
                                                {QStringLiteral("OpcaoCC"), int(T::Small)}, {QStringLiteral("NaoTesouraria"), int(T::Small)},
                                                {QStringLiteral("Registo"), int(T::Text)}});
    garantirColunas(QStringLiteral("EntidadeImp"), {{QStringLiteral("TipoDoc"), int(T::Small)}, {QStringLiteral("StatusImp"), int(T::Small)},
                                                    {QStringLiteral("IdEntidade"), int(T::Long)}, {QStringLiteral("IdTipoDoc"), int(T::Long)},
                                                    {QStringLiteral("Registo"), int(T::Text)}});
    garantirColunas(QStringLiteral("Produto"), {{QStringLiteral("IdProduto"), int(T::Long)}, {QStringLiteral("SaftProduto"), int(T::Small)}});
    garantirColunas(QStringLiteral("CCorrente"), {{QStringLiteral("IdCC"), int(T::Long)}, {QStringLiteral("IdTipoDocCC"), int(T::Long)},
                                                  {QStringLiteral("NumDocCC"), int(T::Long)}, {QStringLiteral("DatEmiDocCC"), int(T::Text)},
                                                  {QStringLiteral("SituacaoCC"), int(T::Small)}, {QStringLiteral("NumeroMesCC"), int(T::Long)},
                                                  {QStringLiteral("AnoMesCC"), int(T::Long)}, {QStringLiteral("Registo"), int(T::Text)}});
    for (const char* t : {"Entidade", "Cliente", "Fornecedor"})
        garantirColunas(QString::fromLatin1(t), {{QStringLiteral("IdEntidade"), int(T::Long)}, {QStringLiteral("ActivaEntidade"), int(T::Small)}});
    garantirColunas(QStringLiteral("Armazem"), {{QStringLiteral("IdArmazem"), int(T::Long)}, {QStringLiteral("CodArmazem"), int(T::Text)}});
}

void DocumentosDb::garantirColunas(const QString& tabela, const std::vector<std::pair<QString, int>>& colunas)
{
    auto tipo = [this](int code) {
        if (code == int(db::ColType::Text)) db::ensureTextType(cn(), 50);
        return cn().motor().TipoColuna(code, code == int(db::ColType::Text) ? 50 : 0);
    };
    const bool existe = cn().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabela)).ok();
    if (!existe) {
        QStringList defs;
        for (const auto& [nome, code] : colunas) defs << nome + u' ' + tipo(code) + QStringLiteral(" NULL");
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(tabela, defs.join(QStringLiteral(", "))));
        return;
    }
    for (const auto& [nome, code] : colunas)
        if (!cn().OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(nome, tabela)).ok())
            exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3 NULL").arg(tabela, nome, tipo(code)));
}

qint32 DocumentosDb::novoTipo(const Colunas& valores)
{
    Colunas v{{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Fatura")},
              {QStringLiteral("TipoDoc"), 0}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 0},
              {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0}, {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}};
    for (const auto& [k, val] : valores) {
        bool trocado = false;
        for (auto& [k2, v2] : v)
            if (k2.compare(k, Qt::CaseInsensitive) == 0) { v2 = val; trocado = true; }
        if (!trocado) v.emplace_back(k, val);
    }
    const long long n = cn().Insert(QStringLiteral("TipoDocumento"), v);
    EXPECT_EQ(n, 1) << cn().lastError().toStdString();
    return qint32(cn().LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc")));
}

qint64 DocumentosDb::numUltDoc(qint32 id)
{
    return cn().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {id}).toLongLong();
}

} // namespace kvtest
