#include "listings/runtime/Cls2004ListaGet.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasEstrutura.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/Val.h"

#include <cmath>

namespace {
qint16 inteiro16(const QString& texto)
{
    return qint16(std::lround(platform::Val(texto)));
}
} // namespace

platform::ResultadoDe<Cls2004ListaGet> Cls2004ListaGet::GetListagem(db::Connection& cn, qint32 numero)
{
    const QString falhou = QStringLiteral("FALHA AO PESQUISAR LISTAGEM :");
    try {
        if (!cn.IsOpen()) throw db::DbError(3709, QStringLiteral("Ligação não estabelecida."));
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM ") + DV2004CommonDlg::TabelaListagens({}) + QStringLiteral(" WHERE NumListagem = ?"),
                                    {numero});
        if (rs.Eof()) return platform::Resultado::recusada(QStringLiteral("Listagem Nº %1 não existe no sistema.").arg(numero));
        Cls2004ListaGet r;
        r.Numero = numero;
        r.nome = rs.Text(QStringLiteral("DescListagem")).trimmed();
        r.Especial = int(platform::Val(rs.Text(QStringLiteral("TemListagem")))) == 1;
        r.DATA = DV2004RotinasBase::TextoParaData(rs.Text(QStringLiteral("DataListagem"))).date();
        r.Impressora = rs.Text(QStringLiteral("ImpressoraListagem")).trimmed();
        r.Layout = rs.Text(QStringLiteral("ConfListagem")).trimmed();
        r.MenuNome = rs.Text(QStringLiteral("NomeMenuListagem")).trimmed();
        r.MenuNumero = inteiro16(rs.Text(QStringLiteral("MenuListagem")));
        r.Versao = rs.Text(QStringLiteral("VersaoListagem")).trimmed();
        r.FormNumero = inteiro16(rs.Text(QStringLiteral("FormListagem")));
        return r;
    } catch (const std::exception& e) {
        return db::falhaDe(e, falhou);
    }
}
