// Every input of the fuzz corpora (the seeds and each input that once broke a
// reader) goes through the fuzz targets' entry points again in the ordinary
// build, so a regression shows up in every test run, not only when fuzzing.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/fuzz_readers.h"

namespace
{

namespace fs = std::filesystem;

struct Reader {
    const char* name; // the corpus folder, fuzz/corpus/<name>
    int (*entry)(const std::uint8_t*, std::size_t);
};

const Reader kReaders[] = {
    {"number_text", zalvimo::fuzz::NumberText},
    {"tokenizer", zalvimo::fuzz::Tokenizer},
    {"banner_list", zalvimo::fuzz::BannerList},
    {"profile", zalvimo::fuzz::Profile},
    {"bmp", zalvimo::fuzz::Bmp},
    {"jpeg", zalvimo::fuzz::Jpeg},
    {"decimal", zalvimo::fuzz::DecimalArithmetic},
    {"einvoice_xml", zalvimo::fuzz::EinvoiceXml},
    {"einvoice_pdf", zalvimo::fuzz::EinvoicePdf},
    {"invoice_csv", zalvimo::fuzz::InvoiceCsv},
    {"journal", zalvimo::fuzz::Journal},
    {"creditors", zalvimo::fuzz::Creditors},
    {"sepa_text", zalvimo::fuzz::SepaText},
    {"statement_camt", zalvimo::fuzz::StatementCamt},
    {"statement_mt940", zalvimo::fuzz::StatementMt940},
};

std::string g_input; // the corpus file being replayed, for the failure message

void RecordFailure(const char* what)
{
    ADD_FAILURE() << g_input << ": " << what;
}

class FuzzCorpus : public ::testing::TestWithParam<Reader>
{
};

TEST_P(FuzzCorpus, EveryInputKeepsTheReadersPromises)
{
    const fs::path dir = fs::path(ZALVIMO_DATA_DIR) / ".." / "fuzz" / "corpus" / GetParam().name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());

    const zalvimo::fuzz::FailureHandler previous = zalvimo::fuzz::OnFailure();
    zalvimo::fuzz::OnFailure() = RecordFailure;
    for (const fs::path& input : inputs) {
        g_input = input.filename().string();
        const std::string bytes = zalvimo::fuzz::ReadBytes(input.string());
        GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    zalvimo::fuzz::OnFailure() = previous;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpus, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& info) { return std::string(info.param.name); });

} // namespace
