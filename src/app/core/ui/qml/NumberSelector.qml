import QtQuick
import QtQuick.Controls.Basic
import Zembra

// Square buttons numbered 1 to `count`; the one equal to `value` is filled.
// Pressing one reports its number (`chosen`); the filled one follows `value`
// only, so that it shows what is in effect. Assistive tools read a group of
// radio buttons named by `name`.
Row {
    id: selector

    property int value: 0
    property int count: 5
    property string name
    // Each button is named objectNamePrefix + its number.
    property string objectNamePrefix: "number"
    property color selectedFill: ThemeManager.colors.primary
    property color fill: "transparent"
    property color hoverFill: ThemeManager.colors.btn
    property color border: ThemeManager.colors.btnBorder
    property color focusBorder: ThemeManager.colors.badge
    property real radius: 8

    signal chosen(int number)

    spacing: ThemeManager.sizes.spacingSmall
    Accessible.role: Accessible.Grouping
    Accessible.name: selector.name

    // Qt 6.4's qmllint does not follow ids into delegates.
    // qmllint disable unqualified
    Repeater {
        model: selector.count
        delegate: RadioButton {
            id: choice
            required property int index
            readonly property int number: index + 1
            objectName: selector.objectNamePrefix + choice.number
            implicitWidth: ThemeManager.sizes.buttonRound
            implicitHeight: ThemeManager.sizes.buttonRound
            padding: 0
            spacing: 0
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            // Not toggled by a press: the value decides.
            checkable: false
            autoExclusive: false
            checked: choice.number === selector.value
            text: String(choice.number)
            Accessible.name: choice.text
            Accessible.description: selector.name
            Keys.onReturnPressed: choice.clicked()
            Keys.onEnterPressed: choice.clicked()
            Accessible.onPressAction: choice.clicked()
            Accessible.onToggleAction: choice.clicked()
            onClicked: selector.chosen(choice.number)
            indicator: null
            background: Rectangle {
                radius: selector.radius
                color: choice.checked ? selector.selectedFill : (choice.hovered ? selector.hoverFill : selector.fill)
                border.width: choice.visualFocus ? 2 : 1
                border.color: choice.visualFocus ? selector.focusBorder : selector.border
            }
            contentItem: AppText {
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textStyle: choice.checked ? ThemeManager.textStyles.selectorTextSelected
                                          : ThemeManager.textStyles.selectorText
                text: choice.text
            }
        }
    }
    // qmllint enable unqualified
}
