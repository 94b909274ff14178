#pragma once

#include <aspell.h>

#include <QByteArray>
#include <QString>

namespace Korvex {

// The GNU Aspell library, loaded when first needed so the program runs without
// it. Only the system loader looks for it, by its versioned name: a path from the
// settings, the document's folder or the working directory could plant a library.
class TAspellLibrary
{
public:
    // soname: the library's file name; tests pass a name that does not exist.
    explicit TAspellLibrary(QByteArray soname = QByteArrayLiteral("libaspell.so.15"));
    ~TAspellLibrary();
    TAspellLibrary(const TAspellLibrary &) = delete;
    TAspellLibrary &operator=(const TAspellLibrary &) = delete;

    // Loads the library and finds every function; false (with Error()) when the
    // library or one of its functions is missing, and nothing stays loaded.
    bool Load();
    void Unload();
    bool Loaded() const { return FHandle != nullptr; }
    QString Error() const { return FError; }

#define KX_ASPELL_FN(name) decltype(&::name) name = nullptr;
    KX_ASPELL_FN(new_aspell_config)
    KX_ASPELL_FN(delete_aspell_config)
    KX_ASPELL_FN(aspell_config_replace)
    KX_ASPELL_FN(aspell_config_retrieve)
    KX_ASPELL_FN(get_aspell_dict_info_list)
    KX_ASPELL_FN(aspell_dict_info_list_elements)
    KX_ASPELL_FN(aspell_dict_info_enumeration_next)
    KX_ASPELL_FN(aspell_dict_info_enumeration_at_end)
    KX_ASPELL_FN(delete_aspell_dict_info_enumeration)
    KX_ASPELL_FN(new_aspell_speller)
    KX_ASPELL_FN(aspell_error_number)
    KX_ASPELL_FN(aspell_error_message)
    KX_ASPELL_FN(to_aspell_speller)
    KX_ASPELL_FN(delete_aspell_can_have_error)
    KX_ASPELL_FN(delete_aspell_speller)
    KX_ASPELL_FN(aspell_speller_check)
    KX_ASPELL_FN(aspell_speller_suggest)
    KX_ASPELL_FN(aspell_word_list_elements)
    KX_ASPELL_FN(aspell_string_enumeration_next)
    KX_ASPELL_FN(delete_aspell_string_enumeration)
    KX_ASPELL_FN(aspell_speller_add_to_personal)
    KX_ASPELL_FN(aspell_speller_add_to_session)
    KX_ASPELL_FN(aspell_speller_clear_session)
    KX_ASPELL_FN(aspell_speller_save_all_word_lists)
    KX_ASPELL_FN(aspell_speller_error_number)
    KX_ASPELL_FN(aspell_speller_error_message)
#undef KX_ASPELL_FN

private:
    QByteArray FSoname;
    void *FHandle = nullptr;
    QString FError;
};

} // namespace Korvex
