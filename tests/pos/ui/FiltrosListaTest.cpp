// The two filter screens of the button-list editor: a filter file that cannot be read or saved
// is told to the operator, not passed over.
#include "pos/buttonlists/ClsListaMesa.h"
#include "pos/buttonlists/ClsListaProd.h"
#include "pos/ui/FrmFiltroMesas.h"
#include "pos/ui/FrmFiltroProduto.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace filtros_lista_teste {

template <class Filtro, class Ecra, class Abre>
void falhasDoFicheiroSaoDitas(const QString& nome, Abre abre)
{
    QTemporaryDir dir;
    const QString caminho = QDir(dir.path()).filePath(nome + QStringLiteral(".txt"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BOTAO=1\r\nGRUPO=70000\r\n");
    }
    Filtro filtro;
    filtro.Pasta = dir.path();
    filtro.Ficheiro = nome;
    kvtest::dialogs().clear();
    std::unique_ptr<Ecra> ecra = abre(filtro);
    // A damaged file is said on opening (saving over it would lose it without a word).
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Falha ao Ler o Ficheiro de Filtro:");
    EXPECT_TRUE(kvtest::dialogs().calls[0].description.contains("70000"));
    EXPECT_EQ(filtro.Botao, 0); // the new-object values, not half the file

    // A save that fails is said; the choices still serve this import.
    ASSERT_TRUE(QFile::remove(caminho));
    ASSERT_TRUE(QDir(dir.path()).mkdir(nome + QStringLiteral(".txt")));
    kvtest::dialogs().clear();
    ecra->chkGrava->setChecked(true);
    ecra->Executar();
    EXPECT_TRUE(ecra->bOk);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Falha ao Gravar o Ficheiro de Filtro:");
    EXPECT_FALSE(kvtest::dialogs().calls[0].description.isEmpty());

    // No file at all: the new-object values, nothing said.
    QTemporaryDir vazio;
    Filtro novo;
    novo.Pasta = vazio.path();
    novo.Ficheiro = nome;
    kvtest::dialogs().clear();
    abre(novo);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST(FiltrosLista, FicheiroDanificadoOuNaoGravadoEDito)
{
    {
        SCOPED_TRACE("mesas");
        falhasDoFicheiroSaoDitas<ClsListaMesa, FrmFiltroMesas>(QStringLiteral("CFGLME"), [](ClsListaMesa& f) {
            return std::make_unique<FrmFiltroMesas>(&f);
        });
    }
    {
        SCOPED_TRACE("produtos");
        falhasDoFicheiroSaoDitas<ClsListaProd, FrmFiltroProduto>(QStringLiteral("CFGLTX"), [](ClsListaProd& f) {
            return std::make_unique<FrmFiltroProduto>(&f, nullptr);
        });
    }
}

} // namespace filtros_lista_teste
