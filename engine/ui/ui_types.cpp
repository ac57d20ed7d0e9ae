/*
 * Calls TypeOf once for each UI component type and drops the result, so the calls matter only for
 * their effect. A type left off the list is not registered by this function.
 */
#include "engine/ui/ui_types.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"

namespace engine {

void RegisterUiTypes() {
  TypeOf<RectTransform>();
  TypeOf<Canvas>();
  TypeOf<Graphic>();
  TypeOf<UiImage>();
  TypeOf<Text>();
  TypeOf<ColorPicker>();
  TypeOf<Selectable>();
  TypeOf<Button>();
  TypeOf<Toggle>();
  TypeOf<Slider>();
  TypeOf<InputField>();
  TypeOf<EventSystem>();
}

}  // namespace engine
