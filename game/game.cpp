// Placeholder translation unit so the game library exists before its first module.
namespace game {}
