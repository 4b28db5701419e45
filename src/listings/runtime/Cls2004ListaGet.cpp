#include "listings/runtime/Cls2004ListaGet.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasEstrutura.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"

#include <cmath>

namespace {
qint16 inteiro16(const QString& texto)
{
    return qint16(std::lround(platform::Val(texto)));
}
} // namespace

bool Cls2004ListaGet::GetListagem(qint32 numero)
{
    Numero = numero;
    Valida = false;
    Mensagem = QStringLiteral("Listagem Nº %1 não existe no sistema.").arg(numero);
    try {
        if (!AdoCn || !AdoCn->IsOpen()) throw db::DbError(3709, QStringLiteral("Ligação não estabelecida."));
        db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT * FROM ") + DV2004CommonDlg::TabelaListagens({}) +
                                        QStringLiteral(" WHERE NumListagem = ?"),
                                        {numero});
        if (!rs.Eof()) {
            nome = rs.Text(QStringLiteral("DescListagem")).trimmed();
            Especial = int(platform::Val(rs.Text(QStringLiteral("TemListagem")))) == 1;
            DATA = DV2004RotinasBase::TextoParaData(rs.Text(QStringLiteral("DataListagem"))).date();
            Impressora = rs.Text(QStringLiteral("ImpressoraListagem")).trimmed();
            Layout = rs.Text(QStringLiteral("ConfListagem")).trimmed();
            MenuNome = rs.Text(QStringLiteral("NomeMenuListagem")).trimmed();
            MenuNumero = inteiro16(rs.Text(QStringLiteral("MenuListagem")));
            Versao = rs.Text(QStringLiteral("VersaoListagem")).trimmed();
            FormNumero = inteiro16(rs.Text(QStringLiteral("FormListagem")));
            Mensagem.clear();
            Valida = true;
        }
    } catch (const db::DbError& e) {
        Valida = false;
        Mensagem = QStringLiteral("FALHA AO PESQUISAR LISTAGEM :") + e.description();
    } catch (const std::exception& e) {
        Valida = false;
        Mensagem = QStringLiteral("FALHA AO PESQUISAR LISTAGEM :") + QString::fromUtf8(e.what());
    }
    return Valida;
}
